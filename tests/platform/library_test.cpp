/*
 * Checks module loading. Built-in modules are registered by name and found without regard to case,
 * and registrations whose names differ only in case add exports to one module. A name without an
 * extension gets ".dll", and kernel32 is always resident. Any other name goes to the system's
 * dynamic loader, whose modules are reference counted by load and free. Failures report
 * ERROR_MOD_NOT_FOUND for a missing module and ERROR_PROC_NOT_FOUND for a missing export.
 */
#include "platform/kernel/library.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"

using namespace platform;

namespace {

// These functions have known results, so calling through the pointer GetProcAddress returns proves
// it is the right export.
int Answer() { return 42; }
int Other() { return 7; }

}  // namespace

TEST(LibraryTest, BuiltinModulesAreFoundByNameWithoutRegardToCase) {
  RegisterBuiltinModule(L"TestModule.drv", {{"Answer", ToFarProc(&Answer)}});
  // This is the same name in another case. The test expects both exports from one handle, so this
  // registration extends the earlier module rather than making a second one.
  RegisterBuiltinModule(L"testmodule.DRV", {{"Other", ToFarProc(&Other)}});
  HMODULE module = LoadLibraryW(L"testmodule.drv");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleW(L"TESTMODULE.DRV"), module);
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(module, "Other"))(), 7);
  EXPECT_EQ(GetProcAddress(module, "answer"), nullptr);  // function names keep their case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(L"testmodule.drv"), module);  // built-in modules stay resident
}

TEST(LibraryTest, NameWithoutExtensionMeansDll) {
  RegisterBuiltinModule(L"plain.dll", {{"Answer", ToFarProc(&Answer)}});
  EXPECT_EQ(LoadLibraryW(L"PLAIN"), LoadLibraryW(L"plain.dll"));
  EXPECT_EQ(LoadLibraryW(L"plain."), nullptr);  // a trailing dot: no extension at all
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(LibraryTest, Kernel32IsResidentWithoutIsWow64Process) {
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetProcAddress(kernel, "IsWow64Process"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST(LibraryTest, OtherNamesGoToTheDynamicLoader) {
  HMODULE math = LoadLibraryW(L"libm.so.6");
  ASSERT_NE(math, nullptr);
  const auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetModuleHandleW(L"libm.so.6"), math);
  EXPECT_EQ(LoadLibraryW(L"libm.so.6"), math);
  EXPECT_EQ(GetProcAddress(math, "no_such_function"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(math));
  // The library was loaded twice by name, so the first free only drops a count. The second free
  // unloads it: the name is no longer found, and a third free fails.
  EXPECT_TRUE(FreeLibrary(math));
  EXPECT_EQ(GetModuleHandleW(L"libm.so.6"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(math));
}

TEST(LibraryTest, MissingModulesFailWithModNotFound) {
  EXPECT_EQ(LoadLibraryW(L"nosuch.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(L""), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleW(L"nosuch.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  int notAModule = 0;
  // An address that is not a module handle is refused with the missing-module error.
  EXPECT_EQ(GetProcAddress(&notAModule, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
