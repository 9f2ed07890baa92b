#pragma once
// The security of the pipes the programs serve.
#include "base/noncopyable.h"
#include "platform/kernel/security.h"

// Administrators alone may open the object (the service's log pipe: the log is theirs, and a
// reader that never reads would take the entries meant for the console).
inline constexpr const wchar_t* kAdministratorsOnlySecurity = L"D:(A;OICI;GA;;;BA)";

class SecurityAttributes : public Noncopyable {
 public:
  // A port's pipe: every authenticated account may read and write it (the spooler delivers
  // jobs in the printing user's name); only administrators have full access. Throws
  // Win32Exception when the descriptor's text cannot be converted.
  SecurityAttributes();
  // The object's security in descriptor text; throws as above.
  explicit SecurityAttributes(const wchar_t* descriptorText);

  const platform::SECURITY_ATTRIBUTES* Get() const { return &attributes_; }

 private:
  platform::SECURITY_DESCRIPTOR descriptor_;
  platform::SECURITY_ATTRIBUTES attributes_;
};
