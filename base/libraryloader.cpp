/*
 * Loads a library for the object's lifetime, looks up its functions, and frees it in the
 * destructor.
 */
#include "base/libraryloader.h"

#include <string>

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"libraryloader.cpp";
}  // namespace

LibraryLoader::LibraryLoader(const wchar_t* libraryName) : module_(platform::LoadLibraryW(libraryName)) {
  if (module_ == nullptr) {
    // A null name still throws, with nothing after the text.
    throw Exception(std::wstring(L"Unable to load library ") + (libraryName ? libraryName : L""));
  }
}

LibraryLoader::~LibraryLoader() { platform::FreeLibrary(module_); }

platform::FARPROC LibraryLoader::GetProcAddress(const char* functionName) {
  const platform::FARPROC address = platform::GetProcAddress(module_, functionName);
  if (address == nullptr) {
    // Carries the last error that GetProcAddress set.
    throw Win32Exception(19, kSource);
  }
  return address;
}
