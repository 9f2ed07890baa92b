#pragma once
// Data protection bound to this machine: what one account protects, any account of the machine
// that may read the machine key (root, the service) can unprotect, and no other machine can.
// Every protection is new (a fresh nonce), so protecting the same data twice gives two blobs.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

using DataBlob = std::vector<std::uint8_t>;

constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 4;

// Protects the data with the machine key, carrying the description with it. Only machine scope
// exists: without CRYPTPROTECT_LOCAL_MACHINE the call fails with ERROR_NOT_SUPPORTED. False with
// the last error (NTE_BAD_KEYSET when the machine has no key).
BOOL CryptProtectData(const DataBlob& data, const std::wstring& description, DWORD flags, DataBlob& protectedData);

// The data a blob protects. False with the last error: NTE_BAD_KEY_STATE for an intact blob that
// another machine key protected; ERROR_INVALID_DATA for a blob that is damaged or no blob at all.
BOOL CryptUnprotectData(const DataBlob& protectedData, DWORD flags, DataBlob& data);

}  // namespace platform
