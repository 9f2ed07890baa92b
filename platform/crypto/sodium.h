#pragma once
// libsodium, initialised once before its first use in the process.
#include <sodium.h>

namespace platform {

// False when the library cannot start (no source of randomness).
bool StartSodium();

}  // namespace platform
