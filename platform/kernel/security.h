#pragma once
// Security descriptor and attributes records. They are records only: what protects the named
// objects is their folder, which only its owner (root) can write.
#include "platform/win_types.h"

namespace platform {

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;

struct ACL;  // access lists are not modelled; only a NULL one is ever set

struct SECURITY_DESCRIPTOR {
  DWORD Revision = 0;
  BOOL DaclPresent = 0;
  const ACL* Dacl = nullptr;
  BOOL DaclDefaulted = 0;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  void* lpSecurityDescriptor = nullptr;  // a SECURITY_DESCRIPTOR, or null for the default
  BOOL bInheritHandle = 0;
};

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl, BOOL defaulted);

}  // namespace platform
