/*
 * Tests machine-scope data protection in a temporary machine. The fixture's TempMachine member is
 * built before SetUp runs, so SetUp's MakeMachineKey writes its key into that machine. Protect
 * seals data with CRYPTPROTECT_LOCAL_MACHINE, and UnprotectError gives the error of an unprotect
 * that should fail. The tests cover the key file's modes, round trips, and the distinct errors for
 * a different key, a missing key, damaged bytes and an unsupported scope.
 */
#include "platform/crypto/data_protection.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/crypto/machine_key.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

using platform::DataBlob;

std::string ReadKeyFile() { return ReadWholeFile(platform::MachineKeyPath()); }

class DataProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::MakeMachineKey()) << platform::GetLastError(); }

  DataBlob Protect(const DataBlob& data) {
    DataBlob blob;
    EXPECT_TRUE(platform::CryptProtectData(data, L"Password", platform::CRYPTPROTECT_LOCAL_MACHINE, blob));
    return blob;
  }

  // The last error of an unprotect that must fail.
  platform::DWORD UnprotectError(const DataBlob& blob) {
    DataBlob data;
    // A successful unprotect yields ERROR_SUCCESS, so the caller's comparison with the expected
    // error fails visibly instead of reading a stale last error.
    if (platform::CryptUnprotectData(blob, 0, data)) return platform::ERROR_SUCCESS;
    return platform::GetLastError();
  }

  TempMachine machine_;
};

TEST_F(DataProtectionTest, TheKeyIsOwnerOnlyAndAnExistingKeyIsKept) {
  struct stat folder {};
  struct stat file {};
  ASSERT_EQ(stat(machine_.Path("keys").c_str(), &folder), 0);
  ASSERT_EQ(stat(machine_.Path("keys/machine.key").c_str(), &file), 0);
  // Only the owner may enter the key folder or read the key file. The second MakeMachineKey must
  // leave the same 32 bytes in place.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  const std::string key = ReadKeyFile();
  EXPECT_EQ(key.size(), 32u);
  ASSERT_TRUE(platform::MakeMachineKey());
  EXPECT_EQ(ReadKeyFile(), key);
}

TEST_F(DataProtectionTest, DataComesBackAndEveryProtectionIsNew) {
  // Empty data, data of zero bytes and a long buffer all round-trip. Two protections of the same
  // data differ from each other, yet both unprotect.
  for (const DataBlob& data : {DataBlob{}, DataBlob{0, 0}, DataBlob(5000, 0xA5)}) {
    const DataBlob first = Protect(data);
    const DataBlob second = Protect(data);
    EXPECT_NE(first, second);
    for (const DataBlob& blob : {first, second}) {
      DataBlob back;
      ASSERT_TRUE(platform::CryptUnprotectData(blob, 0, back)) << platform::GetLastError();
      EXPECT_EQ(back, data);
    }
  }
}

TEST_F(DataProtectionTest, ABlobOfAnotherMachineKeyIsTheBadKeyStateCase) {
  const DataBlob blob = Protect({1, 2, 3});
  // Removing and remaking the key gives a new key. Its blobs fail as NTE_BAD_KEY_STATE, which is
  // distinct from damaged data.
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  ASSERT_TRUE(platform::MakeMachineKey());
  EXPECT_EQ(UnprotectError(blob), platform::NTE_BAD_KEY_STATE);
}

TEST_F(DataProtectionTest, ADamagedBlobIsInvalidDataWhereverTheDamageIs) {
  const DataBlob blob = Protect({'s', 0, 'e', 0, 'c', 0, 0, 0});
  // The version, the key id, the nonce, the description, the sealed data, the checksum.
  for (const std::size_t position :
       {std::size_t{0}, std::size_t{5}, std::size_t{30}, std::size_t{45}, blob.size() - 20, blob.size() - 1}) {
    DataBlob damaged = blob;
    damaged[position] ^= 0x20;
    EXPECT_EQ(UnprotectError(damaged), platform::ERROR_INVALID_DATA) << "byte " << position;
  }
  // A blob one byte short and an empty blob are also invalid data, not a key error.
  EXPECT_EQ(UnprotectError(DataBlob(blob.begin(), blob.end() - 1)), platform::ERROR_INVALID_DATA);
  EXPECT_EQ(UnprotectError({}), platform::ERROR_INVALID_DATA);
}

TEST_F(DataProtectionTest, SealedDataChangedBehindARightChecksumIsRefused) {
  DataBlob blob = Protect({1, 2, 3, 4});
  // For a blob of N bytes, the checksum fills the last 16, from N−16 to N−1, so the tag ends at
  // N−17. The checksum is then recomputed over the first N−16 bytes, which leaves only the
  // authenticated decryption to catch the change.
  blob[blob.size() - 17] ^= 1;  // the tag's last byte
  crypto_generichash(&blob[blob.size() - 16], 16, blob.data(), blob.size() - 16, nullptr, 0);
  EXPECT_EQ(UnprotectError(blob), platform::ERROR_INVALID_DATA);
}

TEST(DataProtection, WithoutAMachineKeyNothingIsProtectedOrUnprotected) {
  TempMachine machine;
  DataBlob blob;
  EXPECT_FALSE(platform::CryptProtectData({1}, L"", platform::CRYPTPROTECT_LOCAL_MACHINE, blob));
  EXPECT_EQ(platform::GetLastError(), platform::NTE_BAD_KEYSET);
  ASSERT_TRUE(platform::MakeMachineKey());
  ASSERT_TRUE(platform::CryptProtectData({1}, L"", platform::CRYPTPROTECT_LOCAL_MACHINE, blob));
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  DataBlob data;
  // A key that is missing altogether gives NTE_BAD_KEYSET on both protect and unprotect, where a
  // different key gives NTE_BAD_KEY_STATE.
  EXPECT_FALSE(platform::CryptUnprotectData(blob, 0, data));
  EXPECT_EQ(platform::GetLastError(), platform::NTE_BAD_KEYSET);
}

TEST_F(DataProtectionTest, OnlyMachineScopeIsOffered) {
  DataBlob blob;
  // Flags of 0, meaning no machine scope, are refused with ERROR_NOT_SUPPORTED.
  EXPECT_FALSE(platform::CryptProtectData({1}, L"Password", 0, blob));
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_NOT_SUPPORTED);
}

}  // namespace
