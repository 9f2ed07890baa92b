/*
 * Checks that PortNames lists nothing on a fresh machine, and afterwards every port the test
 * spooler holds, in the order they were added, pipe names included.
 */
#include "base/portnames.h"

#include <gtest/gtest.h>

#include "support/print_spooler.h"
#include "support/temp_machine.h"

TEST(PortNamesTest, ListsEveryPortInTheSpoolersOrder) {
  TempMachine machine;
  EXPECT_TRUE(PortNames().empty());
  test_spooler::AddPort(L"LPT1:");
  test_spooler::AddPort(L"\\\\.\\pipe\\com.velloran.port\\A");
  test_spooler::AddPort(L"FILE:");
  EXPECT_EQ(PortNames(), (std::vector<std::wstring>{L"LPT1:", L"\\\\.\\pipe\\com.velloran.port\\A", L"FILE:"}));
}
