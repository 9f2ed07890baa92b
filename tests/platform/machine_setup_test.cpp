/*
 * Checks how a machine is made. CreateMachine runs its setup callback only when no machine exists
 * yet. If the callback throws, the exception passes through, no machine is left and registry keys
 * made during setup are gone. A second call fails with ERROR_ALREADY_EXISTS without running the
 * callback, and a root under a missing parent fails with ERROR_PATH_NOT_FOUND.
 */
#include "platform/machine_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/last_error.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "support/temp_machine.h"

using namespace platform;

namespace {

// Reports whether the key can be opened for reading under the local machine hive. A key that opens
// is closed again, so the probe holds nothing.
bool HasKey(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST(MachineSetupTest, AMachineIsMadeOnceAndAFailedSetUpLeavesNothing) {
  TempMachine machine;
  EXPECT_FALSE(MachineExists());
  EXPECT_FALSE(std::filesystem::exists(MachineStorePath())) << "looking must not make a store";

  const auto failing = [] {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Half", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
    throw std::runtime_error("step failed");
  };
  EXPECT_THROW(CreateMachine(failing), std::runtime_error);
  EXPECT_FALSE(MachineExists());
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  // The key made inside the failing step is gone, so the setup's registry writes are undone
  // together with the machine.
  EXPECT_FALSE(HasKey(L"SOFTWARE\\Half"));

  int runs = 0;
  const auto setUp = [&] { ++runs; };
  EXPECT_TRUE(CreateMachine(setUp));
  EXPECT_TRUE(MachineExists());
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("pipe")));
  EXPECT_FALSE(CreateMachine(setUp));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(runs, 1);
}

TEST(MachineSetupTest, ARootWhoseParentIsMissingIsNotMade) {
  TempMachine machine;
  // The machine root is taken from this variable. It is pointed at a folder whose parent does not
  // exist, then set back to the temp machine's root for the rest of the process.
  setenv("VELLORAN_MACHINE", machine.Path("missing/root").c_str(), 1);
  EXPECT_FALSE(CreateMachine([] {}));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(MachineExists());
  setenv("VELLORAN_MACHINE", machine.Root().c_str(), 1);
}

}  // namespace
