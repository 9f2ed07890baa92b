#include "engine/actions/round_robin.h"

#include "base/exception.h"
#include "base/registry.h"

using namespace platform;

namespace {

// Creates or opens a key for reading and writing; closed when it goes out of scope.
class WritableKey {
 public:
  WritableKey(const wchar_t* path, unsigned line, const wchar_t* source) {
    const LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), line, source);
  }
  ~WritableKey() { RegCloseKey(key_); }
  WritableKey(const WritableKey&) = delete;
  WritableKey& operator=(const WritableKey&) = delete;

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

DWORD AdvanceRoundRobin(const std::wstring& uid, const RoundRobinSites& sites,
                        const std::function<DWORD(DWORD stored)>& choose) {
  // The product key is created below its maker key, which is opened (or made) first.
  { const WritableKey maker(kMakerKeyPath, sites.makerKeyLine, sites.source); }
  const WritableKey product(kProductKeyPath, sites.productKeyLine, sites.source);
  // A failure of the transaction itself counts as a failed read.
  unsigned failedLine = sites.readLine;
  DWORD chosen = 0;
  const LONG result = RegTransaction([&]() -> LONG {
    DWORD stored = 0;
    const LONG read = ReadRegistryDword(product.Get(), uid, stored);
    if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND) return read;
    chosen = choose(stored);
    failedLine = sites.writeLine;
    return WriteRegistryDword(product.Get(), uid, chosen);
  });
  if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), failedLine, sites.source);
  return chosen;
}
