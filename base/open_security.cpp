/*
 * Builds a descriptor with a present but null DACL and points non-inheritable security attributes
 * at it. Each failing step throws with the owner's own throw site.
 */
#include "base/open_security.h"

#include "base/exception.h"

OpenSecurity::OpenSecurity(unsigned initialiseLine, unsigned daclLine, const wchar_t* sourceFile) {
  if (!platform::InitializeSecurityDescriptor(&descriptor_, platform::SECURITY_DESCRIPTOR_REVISION)) {
    throw Win32Exception(initialiseLine, sourceFile);
  }
  if (!platform::SetSecurityDescriptorDacl(&descriptor_, 1, nullptr, 0)) {
    throw Win32Exception(daclLine, sourceFile);
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = 0;
}
