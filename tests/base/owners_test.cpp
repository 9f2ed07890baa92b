/*
 * Tests the small owner classes that each wrap one resource: handles, loaded libraries, COM
 * initialisation, exception records, global memory, registry keys and printers. Handles made by
 * NewHandle point at a Counted object whose destructor bumps a caller's counter, so a test can see
 * exactly how often a handle was really closed; LookupHandle returning null shows that a handle is
 * gone. The static_asserts fix that the owners cannot be copied. The move tests check that a
 * moved-from owner holds nothing and that assigning over an owner closes the handle it held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "base/cominitializer.h"
#include "base/excepinfoholder.h"
#include "base/exception.h"
#include "base/globalmemory.h"
#include "base/libraryloader.h"
#include "base/noncopyable.h"
#include "base/printer_handle.h"
#include "base/registry.h"
#include "base/smarthandle.h"
#include "platform/handle.h"
#include "platform/kernel/com.h"
#include "platform/last_error.h"
#include "support/print_spooler.h"
#include "support/temp_machine.h"

namespace {

// An object that counts how often it was destroyed, which is when its only handle closes.
struct Counted : platform::KernelObject {
  explicit Counted(int& closes) : closes_(closes) {}
  ~Counted() override { ++closes_; }
  // Held by reference, so the int must outlive the object; each test declares its counter before
  // making any handle.
  int& closes_;
};

// Once the temporary shared_ptr is gone, only the registration keeps the Counted alive, so closing
// the handle destroys it and bumps the counter.
platform::HANDLE NewHandle(int& closes) { return platform::RegisterHandle(std::make_shared<Counted>(closes)); }

// Exported from a built-in module so that GetProcAddress can be checked by calling the result: 21
// must give 42.
int Twice(int value) { return 2 * value; }

}  // namespace

// A copy would leave two owners of one handle; these checks fail the build if a copy constructor
// or copy assignment becomes available.
static_assert(!std::is_copy_constructible_v<SmartHandle> && !std::is_copy_assignable_v<SmartHandle>);
static_assert(!std::is_copy_constructible_v<LibraryLoader>);
static_assert(!std::is_copy_constructible_v<GlobalMemory>);

TEST(SmartHandleTest, NoHandleIsNeverClosed) {
  // A default owner holds INVALID_HANDLE_VALUE, and a null handle is not valid either; both mean
  // no handle, and nothing is closed for them.
  SmartHandle none;
  EXPECT_EQ(none.Get(), platform::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(none.IsInvalid());
  SmartHandle zero(nullptr);
  EXPECT_FALSE(zero.IsValid());
  zero.Reset(platform::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(zero.IsInvalid());
}

TEST(SmartHandleTest, ClosesOnceOnResetAndOnDestruction) {
  int firstCloses = 0;
  int secondCloses = 0;
  {
    SmartHandle owner(NewHandle(firstCloses));
    EXPECT_TRUE(owner.IsValid());
    const platform::HANDLE second = NewHandle(secondCloses);
    // Reset closes the old handle before it takes the new one: firstCloses becomes 1 at once,
    // while secondCloses stays 0 until the block ends.
    owner.Reset(second);
    EXPECT_EQ(firstCloses, 1);
    EXPECT_EQ(owner.Get(), second);
    EXPECT_EQ(secondCloses, 0);
  }
  EXPECT_EQ(firstCloses, 1);
  EXPECT_EQ(secondCloses, 1);
}

TEST(SmartHandleTest, ResetWithTheHeldHandleKeepsItOpen) {
  int closes = 0;
  {
    SmartHandle owner(NewHandle(closes));
    // Resetting with the held value must not close it, or the owner would be left holding a dead
    // handle; the lookup below shows it is still registered.
    owner.Reset(owner.Get());
    EXPECT_EQ(closes, 0);
    EXPECT_NE(platform::LookupHandle(owner.Get()), nullptr);
  }
  EXPECT_EQ(closes, 1);
}

TEST(LibraryLoaderTest, MissingLibraryMessageHasNoPlace) {
  try {
    // This message has no file-and-line suffix, unlike the Win32Exception messages elsewhere.
    LibraryLoader loader(L"nosuch.dll");
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Unable to load library nosuch.dll");
  }
}

TEST(LibraryLoaderTest, MissingFunctionThrowsFromLine19) {
  // Registers a module that the loader finds by name, with one export pointing at Twice.
  platform::RegisterBuiltinModule(L"owners.dll", {{"Twice", platform::ToFarProc(&Twice)}});
  LibraryLoader loader(L"owners.dll");
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(loader.GetProcAddress("Twice"))(21), 42);
  // A name that is not exported throws ERROR_PROC_NOT_FOUND, code 127, naming the loader's throw
  // site.
  try {
    loader.GetProcAddress("Missing");
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(error.GetMessage(), L"code:127 The specified procedure could not be found. (libraryloader.cpp - 19)");
  }
}

TEST(ComInitializerTest, BracketsTheThreadsInitialisation) {
  {
    ComInitializer outer;
    // CoInitializeCount counts live initialisations; each ComInitializer adds one and its
    // destructor takes one away, so nesting goes 1, 2, 1, 0.
    EXPECT_EQ(platform::CoInitializeCount(), 1u);
    {
      ComInitializer inner;  // already initialised: counts too
      EXPECT_EQ(platform::CoInitializeCount(), 2u);
    }
    EXPECT_EQ(platform::CoInitializeCount(), 1u);
  }
  EXPECT_EQ(platform::CoInitializeCount(), 0u);
}

TEST(ExcepInfoHolderTest, StartsZeroAndHoldsTexts) {
  ExcepInfoHolder holder;
  EXPECT_EQ(holder->wCode, 0);
  EXPECT_EQ(holder->scode, 0);
  EXPECT_TRUE(holder->bstrDescription.empty());
  // The holder converts to a pointer to its record, so a write through that pointer is seen
  // through Get and operator->.
  platform::EXCEPINFO* record = holder;
  record->bstrDescription = L"Object required";
  EXPECT_EQ(holder.Get()->bstrDescription, L"Object required");
}

TEST(GlobalMemoryTest, FreesItsBlock) {
  platform::HGLOBAL block = nullptr;
  {
    GlobalMemory memory;
    // Starts empty; Receive exposes the held slot so that GlobalAlloc's result can be written
    // straight into it.
    EXPECT_EQ(memory.Get(), nullptr);
    *memory.Receive() = platform::GlobalAlloc(platform::GHND, 8);
    block = memory.Get();
    ASSERT_NE(block, nullptr);
    std::memcpy(platform::GlobalLock(block), "mail", 4);
    platform::GlobalUnlock(block);
  }
  // Once the owner is gone its block is freed: GlobalSize gives 0 and sets ERROR_INVALID_HANDLE.
  EXPECT_EQ(platform::GlobalSize(block), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);
}

// An owner that closed what it had handed on, or kept what it was given in place of its own,
// would leave the new owner with a dead key or leak the one it replaced.
TEST(RegistryKeyTest, OpenReportsTheCodeAndAMovedKeyIsClosedByItsLastOwnerOnly) {
  TempMachine machine;
  RegistryKey key;
  // Open returns the status code instead of throwing, and on failure the key stays null.
  EXPECT_EQ(key.Open(kProductKeyPath, platform::KEY_READ), platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.Get(), nullptr);
  ASSERT_EQ(key.Create(kProductKeyPath, platform::KEY_READ | platform::KEY_WRITE), platform::ERROR_SUCCESS);
  const platform::HKEY created = key.Get();

  RegistryKey moved(std::move(key));
  EXPECT_EQ(key.Get(), nullptr);
  RegistryKey other;
  ASSERT_EQ(other.Open(kProductKeyPath, platform::KEY_READ), platform::ERROR_SUCCESS);
  const platform::HKEY replaced = other.Get();
  // Move assignment closes the key that other held, so replaced is no longer registered, and then
  // takes over created.
  other = std::move(moved);
  EXPECT_EQ(platform::LookupHandle(reinterpret_cast<platform::HANDLE>(replaced)), nullptr);
  EXPECT_EQ(other.Get(), created);
  EXPECT_EQ(WriteRegistryDword(other.Get(), L"Count", 7), platform::ERROR_SUCCESS);

  // After the moves this is the only owner of created, so Close must really release it.
  other.Close();
  EXPECT_EQ(platform::LookupHandle(reinterpret_cast<platform::HANDLE>(created)), nullptr);
}

TEST(PrinterHandleTest, OpenReportsTheCodeAndAMovedHandleIsClosedByItsLastOwnerOnly) {
  TempMachine machine;
  test_spooler::AddPort(L"OWNED:");
  test_spooler::AddDriver(test_spooler::kDriver);
  test_spooler::AddPrinter(L"Owned", L"OWNED:");
  PrinterHandle printer;
  // A name the spooler does not know returns ERROR_INVALID_PRINTER_NAME and leaves the handle
  // closed.
  EXPECT_EQ(printer.Open(L"Missing", nullptr), platform::ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(printer.IsOpen());
  ASSERT_EQ(printer.Open(L"Owned", nullptr), platform::ERROR_SUCCESS);
  const platform::HANDLE opened = printer.Get();

  PrinterHandle moved(std::move(printer));
  EXPECT_FALSE(printer.IsOpen());
  PrinterHandle other;
  ASSERT_EQ(other.Open(L"Owned", nullptr), platform::ERROR_SUCCESS);
  const platform::HANDLE replaced = other.Get();
  // As with the registry key, the replaced printer handle must be closed, and the moved one must
  // still work in GetPrinterW.
  other = std::move(moved);
  EXPECT_EQ(platform::LookupHandle(replaced), nullptr);
  platform::PRINTER_INFO_2W info;
  EXPECT_TRUE(platform::GetPrinterW(other.Get(), info));

  other.Close();
  // The second Close runs on an owner that already holds nothing; the test expects it to return
  // normally.
  other.Close();
  EXPECT_EQ(platform::LookupHandle(opened), nullptr);
}
