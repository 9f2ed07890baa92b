/*
 * Checks global memory blocks, COM initialisation counts and the starting state of a few records.
 * A block is zeroed when asked, keeps a lock count, and refuses use once freed. CoInitialize
 * counts per thread, so another thread starts at zero. Exception and security records come out of
 * their constructors already filled with fixed values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/kernel/com.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/security.h"
#include "platform/last_error.h"

using namespace platform;

TEST(GlobalMemoryTest, BlockIsZeroedLockedAndFreed) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(data, nullptr);
  // GHND asks for zeroed memory, so all 16 bytes read 0 before anything is written.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i], 0);
  std::memcpy(data, "hello", 5);
  EXPECT_EQ(GlobalLock(block), data);  // the same place
  // The block is locked twice, so this unlock returns TRUE with one lock left. The next returns
  // FALSE with ERROR_SUCCESS, meaning the count reached zero. The one after returns FALSE with
  // ERROR_NOT_LOCKED.
  EXPECT_TRUE(GlobalUnlock(block));    // one lock remains
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "hello", 5), 0);
  // On success GlobalFree returns null. On failure it returns the handle it was given, as the
  // second free of the same block shows.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GlobalLock(block), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalSize(empty), 0u);
  GlobalFree(empty);
}

TEST(ComTest, InitialisationIsCountedPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // A second initialise on the same thread returns S_FALSE but still counts. That is why three
  // uninitialises follow: two that match and one extra that leaves the count at zero.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeCount(), 2u);
  std::thread([] {
    EXPECT_EQ(CoInitializeCount(), 0u);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
  }).join();
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many does nothing
  EXPECT_EQ(CoInitializeCount(), 0u);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(ComTest, ExceptionRecordStartsEmpty) {
  EXCEPINFO info;
  EXPECT_EQ(info.wCode, 0);
  EXPECT_TRUE(info.bstrSource.empty());
  EXPECT_TRUE(info.bstrDescription.empty());
  EXPECT_TRUE(info.bstrHelpFile.empty());
  EXPECT_EQ(info.scode, 0);
}

TEST(SecurityTest, DescriptorWithNullDacl) {
  SECURITY_DESCRIPTOR descriptor;
  // Revision 2 is refused with ERROR_UNKNOWN_REVISION, and a descriptor that failed to initialise
  // also refuses a DACL.
  EXPECT_FALSE(InitializeSecurityDescriptor(&descriptor, 2));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
  EXPECT_FALSE(SetSecurityDescriptorDacl(&descriptor, 1, nullptr, 0));
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, 1, nullptr, 0));
  EXPECT_TRUE(descriptor.DaclPresent);
  EXPECT_EQ(descriptor.Dacl, nullptr);
  SECURITY_ATTRIBUTES attributes;
  // A default-built SECURITY_ATTRIBUTES already carries its own size and has inheritance off.
  EXPECT_EQ(attributes.nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_FALSE(attributes.bInheritHandle);
}
