#pragma once
// A machine of the test's own with the port "FILE:" and a driver.
#include <gtest/gtest.h>

#include "platform/last_error.h"
#include "platform/spooler/spooler.h"
#include "support/print_spooler.h"
#include "support/temp_machine.h"

namespace platform {

using namespace test_spooler;

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddPort(L"FILE:");
    AddDriver(kDriver);
  }

  void TearDown() override { WaitForJobDeliveries(); }

  static void AddPrinter(const std::wstring& name, const std::wstring& port = L"FILE:") {
    test_spooler::AddPrinter(name, port);
  }

  static PRINTER_INFO_2W Record(const std::wstring& name, const std::wstring& port) {
    return PrinterRecord(name, port);
  }

  TempMachine machine_;
};

}  // namespace platform
