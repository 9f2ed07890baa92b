#pragma once
// Security descriptors and attributes. Named kernel objects are protected by their folder,
// which only its owner (root) can write; a pipe takes from its descriptor whether accounts
// other than the administrators may open it.
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/win_types.h"

namespace platform {

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD SDDL_REVISION_1 = 1;
constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;

// The accounts an access entry can name: the well-known groups of the SDDL aliases WD, AU,
// BA and SY. Administrators and the system are root here.
enum class WellKnownAccount { Everyone, AuthenticatedUsers, Administrators, LocalSystem };

struct ACE {
  bool allow = true;
  DWORD flags = 0;  // inheritance flags (OI, CI ...), kept as read
  DWORD mask = 0;
  WellKnownAccount account = WellKnownAccount::Everyone;
};

struct ACL {
  std::vector<ACE> entries;
};

struct SECURITY_DESCRIPTOR {
  DWORD Revision = 0;
  BOOL DaclPresent = 0;
  const ACL* Dacl = nullptr;  // null with DaclPresent: every account has every right
  BOOL DaclDefaulted = 0;
  std::shared_ptr<const ACL> ownedDacl;  // the list of a converted descriptor, which Dacl names
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  void* lpSecurityDescriptor = nullptr;  // a SECURITY_DESCRIPTOR, or null for the default
  BOOL bInheritHandle = 0;
};

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl, BOOL defaulted);

// Reads a descriptor's text: "D:" followed by access entries "(type;flags;rights;;;account)",
// type A (allow) or D (deny), flags from OI CI NP IO, rights GA GR GW GX or a number, account
// WD AU BA or SY. Anything else fails with ERROR_INVALID_PARAMETER; another revision with
// ERROR_UNKNOWN_REVISION. The descriptor owns its list.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(const std::wstring& text, DWORD revision,
                                                          SECURITY_DESCRIPTOR* descriptor);

// Whether the attributes let accounts that are not administrators open the object with any
// right: no attributes (the default) and a NULL list do, a list does when its first entry for
// everyone that grants or denies anything allows it. Authenticated users are the accounts the
// machine lets in, its administrators (root and the owner of the machine root), so an entry
// for them opens nothing to other accounts.
bool GrantsOtherAccounts(const SECURITY_ATTRIBUTES* attributes);

}  // namespace platform
