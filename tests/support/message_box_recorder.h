#pragma once
// Records the message boxes that code under test shows through the platform, and answers each
// as the test says: a Yes/No box with the test's answer, any other box with OK.
#include <string>
#include <vector>

#include "platform/shell/message_box.h"

class MessageBoxRecorder {
 public:
  struct Box {
    std::wstring text;
    std::wstring caption;
    unsigned type;
  };

  MessageBoxRecorder() {
    previous_ = platform::SetMessageBoxHook(
        [this](platform::HWND, const std::wstring& text, const std::wstring& caption, unsigned type) {
          boxes.push_back({text, caption, type});
          return (type & 0xF) == platform::MB_YESNO ? answerYesNo : platform::IDOK;
        });
  }
  ~MessageBoxRecorder() { platform::SetMessageBoxHook(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<Box> boxes;
  int answerYesNo = platform::IDNO;

 private:
  platform::MessageBoxHook previous_;
};
