/*
 * Makes and reads the machine key file under the machine root. Making starts libsodium, fills a
 * fresh key with random bytes and places it in a new owner-only file; reading accepts only a file
 * of exactly the key's size. A key object wipes its bytes when it ends, so the local key in
 * MakeMachineKey is cleared on return.
 */
#include "platform/crypto/machine_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/crypto/sodium.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/machine_folder.h"
#include "platform/files/new_file.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr const char* kKeyFolder = "keys";
constexpr const char* kKeyFile = "keys/machine.key";

// The key file holds the key and nothing more.
bool ReadKeyFile(int fd, MachineKey& key) {
  const ssize_t got = ReadUpTo(fd, key.Data(), MachineKey::kSize);
  if (got < 0) return FailWithErrno(), false;
  unsigned char extra = 0;
  // A file that is too short fails, and so does any byte after the 32-byte key: both give
  // NTE_BAD_KEYSET.
  if (got != static_cast<ssize_t>(MachineKey::kSize) || read(fd, &extra, 1) != 0) return Fail(NTE_BAD_KEYSET, false);
  return true;
}

}  // namespace

MachineKey::~MachineKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::string MachineKeyPath() { return MachinePath(kKeyFile); }

bool MakeMachineKey() {
  // libsodium has to start before randombytes_buf draws from it.
  if (!StartSodium()) return Fail(ERROR_NOT_SUPPORTED, false);
  if (!MakeFolder(MachinePath(kKeyFolder), 0700)) return false;
  MachineKey key;
  randombytes_buf(key.Data(), MachineKey::kSize);
  return PlaceNewFile(MachineKeyPath(), key.Data(), MachineKey::kSize, 0600);
}

bool ReadMachineKey(MachineKey& key) {
  UniqueFd fd(open(MachineKeyPath().c_str(), O_RDONLY | O_CLOEXEC));
  // Only a missing file means the machine has no key; any other failure, such as no permission,
  // keeps its own error.
  if (fd.Get() < 0) return errno == ENOENT ? Fail(NTE_BAD_KEYSET, false) : (FailWithErrno(), false);
  return ReadKeyFile(fd.Get(), key);
}

}  // namespace platform
