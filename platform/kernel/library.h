#pragma once
// Libraries loaded by name. The layer keeps a table of built-in modules: a module name such as
// "winspool.drv" with its functions by name, registered by the parts of the layer that
// implement them, so that code which looks functions up at run time keeps doing so. Built-in
// modules are always resident. Any other name goes to the dynamic loader.
//
// Names of built-in modules compare without regard to ASCII case, and a name without an
// extension means the ".dll" of that name ("kernel32" is "kernel32.dll").
#include <map>
#include <string>

#include "platform/win_types.h"

namespace platform {

using FARPROC = void (*)();
using BuiltinFunctions = std::map<std::string, FARPROC>;

// Adds functions to a built-in module, making the module when it is new.
void RegisterBuiltinModule(const std::wstring& name, const BuiltinFunctions& functions);

template <typename Function>
FARPROC ToFarProc(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

// ERROR_MOD_NOT_FOUND when no such module can be loaded.
HMODULE LoadLibraryW(const wchar_t* name);
// ERROR_PROC_NOT_FOUND when the module has no such function.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// A module that is loaded already (built-in modules always are); null for the running program.
HMODULE GetModuleHandleW(const wchar_t* name);

}  // namespace platform
