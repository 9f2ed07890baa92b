#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "base/cominitializer.h"
#include "base/excepinfoholder.h"
#include "base/exception.h"
#include "base/globalmemory.h"
#include "base/libraryloader.h"
#include "base/noncopyable.h"
#include "base/smarthandle.h"
#include "platform/handle.h"
#include "platform/kernel/com.h"
#include "platform/last_error.h"

namespace {

// An object that counts how often it was destroyed, which is when its only handle closes.
struct Counted : platform::KernelObject {
  explicit Counted(int& closes) : closes_(closes) {}
  ~Counted() override { ++closes_; }
  int& closes_;
};

platform::HANDLE NewHandle(int& closes) { return platform::RegisterHandle(std::make_shared<Counted>(closes)); }

int Twice(int value) { return 2 * value; }

}  // namespace

static_assert(!std::is_copy_constructible_v<SmartHandle> && !std::is_copy_assignable_v<SmartHandle>);
static_assert(!std::is_copy_constructible_v<LibraryLoader>);
static_assert(!std::is_copy_constructible_v<GlobalMemory>);

TEST(SmartHandleTest, NoHandleIsNeverClosed) {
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
    owner.Reset(owner.Get());
    EXPECT_EQ(closes, 0);
    EXPECT_NE(platform::LookupHandle(owner.Get()), nullptr);
  }
  EXPECT_EQ(closes, 1);
}

TEST(LibraryLoaderTest, MissingLibraryMessageHasNoPlace) {
  try {
    LibraryLoader loader(L"nosuch.dll");
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Unable to load library nosuch.dll");
  }
}

TEST(LibraryLoaderTest, MissingFunctionThrowsFromLine19) {
  platform::RegisterBuiltinModule(L"owners.dll", {{"Twice", platform::ToFarProc(&Twice)}});
  LibraryLoader loader(L"owners.dll");
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(loader.GetProcAddress("Twice"))(21), 42);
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
  platform::EXCEPINFO* record = holder;
  record->bstrDescription = L"Object required";
  EXPECT_EQ(holder.Get()->bstrDescription, L"Object required");
}

TEST(GlobalMemoryTest, FreesItsBlock) {
  platform::HGLOBAL block = nullptr;
  {
    GlobalMemory memory;
    EXPECT_EQ(memory.Get(), nullptr);
    *memory.Receive() = platform::GlobalAlloc(platform::GHND, 8);
    block = memory.Get();
    ASSERT_NE(block, nullptr);
    std::memcpy(platform::GlobalLock(block), "mail", 4);
    platform::GlobalUnlock(block);
  }
  EXPECT_EQ(platform::GlobalSize(block), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);
}
