#include "platform/crypto/machine_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/crypto/sodium.h"
#include "platform/files/machine_folder.h"
#include "platform/files/new_file.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr const char* kKeyFolder = "keys";
constexpr const char* kKeyFile = "keys/machine.key";

bool ReadExactly(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailWithErrno(), false;
    if (n == 0) return Fail(NTE_BAD_KEYSET, false);
    done += static_cast<std::size_t>(n);
  }
  unsigned char extra = 0;
  if (read(fd, &extra, 1) != 0) return Fail(NTE_BAD_KEYSET, false);
  return true;
}

}  // namespace

MachineKey::~MachineKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::string MachineKeyPath() { return MachinePath(kKeyFile); }

bool MakeMachineKey() {
  if (!StartSodium()) return Fail(ERROR_NOT_SUPPORTED, false);
  if (!MakeFolder(MachinePath(kKeyFolder), 0700)) return false;
  MachineKey key;
  randombytes_buf(key.Data(), MachineKey::kSize);
  return PlaceNewFile(MachineKeyPath(), key.Data(), MachineKey::kSize, 0600);
}

bool ReadMachineKey(MachineKey& key) {
  UniqueFd fd(open(MachineKeyPath().c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return errno == ENOENT ? Fail(NTE_BAD_KEYSET, false) : (FailWithErrno(), false);
  return ReadExactly(fd.Get(), key.Data(), MachineKey::kSize);
}

}  // namespace platform
