#pragma once
// The security of a port's pipe: every authenticated account may read and write it (the
// spooler delivers jobs in the printing user's name); only administrators have full access.
#include "base/noncopyable.h"
#include "platform/kernel/security.h"

class SecurityAttributes : public Noncopyable {
 public:
  // Throws Win32Exception when the descriptor's text cannot be converted.
  SecurityAttributes();

  const platform::SECURITY_ATTRIBUTES* Get() const { return &attributes_; }

 private:
  platform::SECURITY_DESCRIPTOR descriptor_;
  platform::SECURITY_ATTRIBUTES attributes_;
};
