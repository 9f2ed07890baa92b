#pragma once
// The owner of one library loaded by name, for the functions that are looked up at run time.
#include "base/noncopyable.h"
#include "platform/kernel/library.h"

class LibraryLoader : public Noncopyable {
 public:
  // Throws Exception "Unable to load library " + name when the library cannot be loaded.
  explicit LibraryLoader(const wchar_t* libraryName);
  ~LibraryLoader();

  // Throws Win32Exception when the library has no such function.
  platform::FARPROC GetProcAddress(const char* functionName);

 private:
  platform::HMODULE module_;
};
