#include "platform/kernel/library.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/last_error.h"

namespace platform {

namespace {

struct Module {
  bool builtin = false;
  BuiltinFunctions functions;  // a built-in module's
  void* library = nullptr;     // a loaded library's
  unsigned loads = 0;
  std::string name;  // the key it is found by
};

struct ModuleTable {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<Module>> builtins;   // by BuiltinKey
  std::map<std::string, std::unique_ptr<Module>> libraries;  // by the name they were loaded by

  ModuleTable() {
    // Always resident on Windows; the layer implements none of its functions that the program
    // looks up, so looking them up finds nothing (IsWow64Process: not a 32-bit process).
    Builtin("kernel32.dll");
  }

  Module& Builtin(const std::string& key) {
    auto& module = builtins[key];
    if (!module) {
      module = std::make_unique<Module>();
      module->builtin = true;
      module->name = key;
    }
    return *module;
  }

  Module* FindBuiltin(const std::wstring& name);

  Module* Find(HMODULE handle) {
    for (auto* modules : {&builtins, &libraries}) {
      for (auto& entry : *modules) {
        if (entry.second.get() == handle) return entry.second.get();
      }
    }
    return nullptr;
  }
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // never destroyed: modules outlive static objects
  return *table;
}

// The key of a built-in module: ASCII lower case, ".dll" added when the name has no extension.
std::string BuiltinKey(const std::wstring& name) {
  std::string key = WideToUtf8(AsciiLower(name));
  const auto lastSeparator = key.find_last_of("\\/");
  const auto lastDot = key.rfind('.');
  if (lastDot == std::string::npos || (lastSeparator != std::string::npos && lastDot < lastSeparator)) {
    key += ".dll";
  } else if (lastDot + 1 == key.size()) {
    key.pop_back();  // a trailing dot means "no extension"
  }
  return key;
}

Module* ModuleTable::FindBuiltin(const std::wstring& name) {
  const auto found = builtins.find(BuiltinKey(name));
  return found == builtins.end() ? nullptr : found->second.get();
}

}  // namespace

void RegisterBuiltinModule(const std::wstring& name, const BuiltinFunctions& functions) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  Module& module = table.Builtin(BuiltinKey(name));
  for (const auto& [function, address] : functions) module.functions[function] = address;
}

HMODULE LoadLibraryW(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  ModuleTable& table = Table();
  {
    std::lock_guard guard(table.lock);
    if (Module* builtin = table.FindBuiltin(name)) return builtin;
  }
  // Outside the table's lock: a library's initialisers may load, look up or register modules.
  const std::string path = WideToUtf8(name);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  std::unique_lock guard(table.lock);
  auto& module = table.libraries[path];
  if (!module) {
    module = std::make_unique<Module>();
    module->name = path;
    module->library = library;
    library = nullptr;
  }
  ++module->loads;
  Module* const loaded = module.get();
  guard.unlock();
  if (library != nullptr) dlclose(library);  // loaded already: the module's own load stays
  return loaded;
}

FARPROC GetProcAddress(HMODULE handle, const char* name) {
  if (name == nullptr) return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  void* library = RTLD_DEFAULT;  // the running program
  if (handle != nullptr) {
    Module* module = table.Find(handle);
    if (module == nullptr) return Fail<FARPROC>(ERROR_MOD_NOT_FOUND, nullptr);
    if (module->builtin) {
      const auto found = module->functions.find(name);
      return found == module->functions.end() ? Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr) : found->second;
    }
    library = module->library;
  }
  void* address = dlsym(library, name);
  return address == nullptr ? Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr) : reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE handle) {
  ModuleTable& table = Table();
  void* library = nullptr;
  {
    std::lock_guard guard(table.lock);
    Module* module = table.Find(handle);
    if (module == nullptr) return Fail(ERROR_MOD_NOT_FOUND, 0);
    if (module->builtin || --module->loads > 0) return 1;
    library = module->library;
    table.libraries.erase(module->name);
  }
  dlclose(library);  // outside the lock: the library's finalisers may call back in here
  return 1;
}

HMODULE GetModuleHandleW(const wchar_t* name) {
  if (name == nullptr) return nullptr;
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  if (Module* builtin = table.FindBuiltin(name)) return builtin;
  if (const auto found = table.libraries.find(WideToUtf8(name)); found != table.libraries.end()) {
    return found->second.get();
  }
  return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
}

}  // namespace platform
