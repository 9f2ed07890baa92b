#pragma once
// A temporary machine made by the machine tool, with the console's message boxes recorded and
// answered as the test says, and pauses that take no time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "support/temp_machine.h"

class ConsoleMachine {
 public:
  struct Box {
    std::wstring text;
    std::wstring caption;
    unsigned type;
  };

  ConsoleMachine() {
    Tool("init");
    previousBox_ = platform::SetMessageBoxHook(
        [this](platform::HWND, const std::wstring& text, const std::wstring& caption, unsigned type) {
          boxes.push_back({text, caption, type});
          return (type & 0xF) == platform::MB_YESNO ? answerYesNo : platform::IDOK;
        });
    previousSleep_ = platform::SetSleepHook([](platform::DWORD) {});
  }
  ~ConsoleMachine() {
    platform::SetMessageBoxHook(previousBox_);
    platform::SetSleepHook(previousSleep_);
  }

  // Runs the machine tool on this machine; true when it succeeded.
  bool Tool(const std::string& arguments) const {
    const std::string command =
        std::string(VELLORAN_MACHINE_TOOL) + " --root '" + machine_.Root() + "' " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  const TempMachine& Machine() const { return machine_; }

  std::vector<Box> boxes;
  int answerYesNo = platform::IDNO;

 private:
  TempMachine machine_;
  platform::MessageBoxHook previousBox_;
  platform::SleepHook previousSleep_;
};
