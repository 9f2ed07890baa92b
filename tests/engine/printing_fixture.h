#pragma once
// A machine of the test's own with a driver, whose pauses are counted instead of slept.
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/clock.h"
#include "support/port_reader.h"
#include "support/print_spooler.h"

using namespace test_spooler;

class PrintingTest : public EngineTest {
 protected:
  PrintingTest() {
    AddDriver(kDriver);
    previousSleep_ = platform::SetSleepHook([this](platform::DWORD milliseconds) {
      sleeps_.push_back(milliseconds);
      if (onSleep_) onSleep_(sleeps_.size());
    });
  }
  ~PrintingTest() override {
    platform::SetSleepHook(previousSleep_);
    platform::WaitForJobDeliveries();
  }

  // The lines of the log that hold the text.
  std::size_t LogLinesWith(const std::string& text) const {
    std::ifstream log(machine_.Path("test.log"), std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos;
    return count;
  }

  std::vector<platform::DWORD> sleeps_;
  std::function<void(std::size_t pause)> onSleep_;  // runs at each pause, counted from 1

 private:
  platform::SleepHook previousSleep_;
};
