#include "platform/kernel/security.h"

#include "platform/last_error.h"

namespace platform {

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision) {
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION, 0);
  *descriptor = SECURITY_DESCRIPTOR{};
  descriptor->Revision = revision;
  return 1;
}

BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl, BOOL defaulted) {
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_INVALID_SECURITY_DESCR, 0);
  descriptor->DaclPresent = present;
  descriptor->Dacl = present ? dacl : nullptr;
  descriptor->DaclDefaulted = present ? defaulted : 0;
  return 1;
}

}  // namespace platform
