#pragma once
// The security of the named kernel objects that the console shares with the service: a
// descriptor with a present but NULL DACL, so every account may open them. Their real
// protection is the folder of the named objects, which only root can write.
#include "platform/kernel/security.h"

class OpenSecurity {
 public:
  // The lines are the throw sites of the owner's source file for each failing step.
  OpenSecurity(unsigned initialiseLine, unsigned daclLine, const wchar_t* sourceFile);
  OpenSecurity(const OpenSecurity&) = delete;
  OpenSecurity& operator=(const OpenSecurity&) = delete;

  platform::SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

 private:
  platform::SECURITY_DESCRIPTOR descriptor_;
  platform::SECURITY_ATTRIBUTES attributes_;
};
