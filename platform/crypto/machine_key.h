#pragma once
// The machine key: 32 random bytes that bind protected data to this machine. Only root (the
// machine's owner) can read it, so only administrators and the service can unprotect.
#include <array>
#include <cstddef>
#include <string>

namespace platform {

class MachineKey {
 public:
  static constexpr std::size_t kSize = 32;

  MachineKey() = default;
  ~MachineKey();  // wipes the key from memory
  MachineKey(const MachineKey&) = delete;
  MachineKey& operator=(const MachineKey&) = delete;

  unsigned char* Data() { return bytes_.data(); }
  const unsigned char* Data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, kSize> bytes_{};
};

// <machine root>/keys/machine.key
std::string MachineKeyPath();

// Makes the key when the machine has none, in a folder that only its owner can enter, the file
// readable by its owner only. An existing key is kept: data protected with it stays readable.
// False with the last error.
bool MakeMachineKey();

// Reads the key. False with the last error: NTE_BAD_KEYSET when the machine has no key of the
// right size, ERROR_ACCESS_DENIED for an account that may not read it.
bool ReadMachineKey(MachineKey& key);

}  // namespace platform
