#pragma once
// Message boxes break words that are too long for a line. A printer name can be 220
// characters without a space; the toolkit breaks lines only between words, so a box showing
// such a name grows wider than the screen and takes its buttons out of reach.
#include <string>

#include <wx/modalhook.h>

// The text with an invisible line-break chance after every kLongestUnbrokenRun characters
// that come without one.
std::wstring WithLineBreakChances(const std::wstring& text);
constexpr std::size_t kLongestUnbrokenRun = 20;

// While it lives, every message box's text gets its line-break chances before the box shows.
class MessageWrapping : public wxModalDialogHook {
 public:
  MessageWrapping() { Register(); }
  ~MessageWrapping() override { Unregister(); }
  MessageWrapping(const MessageWrapping&) = delete;
  MessageWrapping& operator=(const MessageWrapping&) = delete;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}
};
