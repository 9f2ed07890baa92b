/*
 * Converts descriptor text into descriptor_ and fills attributes_ to point at it, with handles not
 * inherited; the default constructor passes the port pipe's text.
 */
#include "base/security_attributes.h"

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"security_attributes.cpp";
constexpr const wchar_t* kPortPipeSecurity = L"D:(A;OICI;GRGW;;;AU)(A;OICI;GA;;;BA)";
}  // namespace

SecurityAttributes::SecurityAttributes() : SecurityAttributes(kPortPipeSecurity) {}

SecurityAttributes::SecurityAttributes(const wchar_t* descriptorText) {
  if (!platform::ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptorText, platform::SDDL_REVISION_1,
                                                                      &descriptor_)) {
    throw Win32Exception(20, kSource);
  }
  attributes_.nLength = sizeof attributes_;
  // The pointer leads into this same object, so attributes_ is usable only while this object lives
  // at its address.
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = 0;
}
