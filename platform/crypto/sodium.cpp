/*
 * Starts libsodium at most once per process, remembering whether it worked.
 */
#include "platform/crypto/sodium.h"

namespace platform {

bool StartSodium() {
  static const bool started = sodium_init() >= 0;
  return started;
}

}  // namespace platform
