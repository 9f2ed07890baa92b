#pragma once
// The owner of one open registry key under HKEY_LOCAL_MACHINE, closed when the owner ends.
// Opening returns the registry's own code, so that each caller reports a failure with its own
// message and place. Moving hands the key on; the source is left holding none.
#include <string>

#include "platform/registry.h"

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey();
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens an existing key (RegOpenKeyExW). The key held before is closed first; on failure
  // none is held.
  platform::LONG Open(const std::wstring& path, platform::DWORD access);
  // Creates the key, or opens it when it exists (RegCreateKeyExW: non-volatile, default
  // security). As Open otherwise.
  platform::LONG Create(const std::wstring& path, platform::DWORD access);

  platform::HKEY Get() const { return key_; }
  void Close();

 private:
  platform::HKEY key_ = nullptr;
};
