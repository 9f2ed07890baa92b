#pragma once
// Records the message boxes that code under test shows through the platform, and answers each
// as the test says: a Yes/No or OK/Cancel box with the test's answer, any other box with OK. The previous
// hook comes back when the recorder goes.
#include <ostream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/shell/message_box.h"

class MessageBoxRecorder {
 public:
  struct Box {
    platform::HWND owner;
    std::wstring text;
    std::wstring caption;
    unsigned type;

    friend bool operator==(const Box&, const Box&) = default;
    // How a test's failure shows a box.
    friend void PrintTo(const Box& box, std::ostream* out) {
      *out << "{owner " << box.owner << ", \"" << platform::WideToUtf8(box.text) << "\", \""
           << platform::WideToUtf8(box.caption) << "\", type " << box.type << "}";
    }
  };

  MessageBoxRecorder() {
    previous_ = platform::SetMessageBoxHook(
        [this](platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
          boxes.push_back({owner, text, caption, type});
          switch (type & 0xF) {
            case platform::MB_YESNO:
              return answerYesNo;
            case platform::MB_OKCANCEL:
              return answerOkCancel;
            default:
              return platform::IDOK;
          }
        });
  }
  ~MessageBoxRecorder() { platform::SetMessageBoxHook(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<Box> boxes;
  int answerYesNo = platform::IDNO;
  int answerOkCancel = platform::IDOK;

 private:
  platform::MessageBoxHook previous_;
};
