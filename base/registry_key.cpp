/*
 * Holds at most one HKEY in key_: Open and Create close the held key before the registry writes a
 * new one into key_, a move takes the other's key and leaves null behind, and Close nulls key_ so
 * that a later Close or the destructor does nothing.
 */
#include "base/registry_key.h"

#include <utility>

using namespace platform;

RegistryKey::~RegistryKey() { Close(); }

RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    key_ = std::exchange(other.key_, nullptr);
  }
  return *this;
}

LONG RegistryKey::Open(const std::wstring& path, DWORD access) {
  Close();
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key_);
}

LONG RegistryKey::Create(const std::wstring& path, DWORD access) {
  Close();
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_,
                         nullptr);
}

void RegistryKey::Close() {
  if (key_ != nullptr) RegCloseKey(std::exchange(key_, nullptr));
}
