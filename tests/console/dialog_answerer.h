#pragma once
// Answers the modal dialogs that code under test opens, so a test never waits for a user:
// each dialog takes the next scripted answer, and a dialog with no answer left is cancelled.
// Message boxes are recorded with their text and caption.
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class DialogAnswerer : public wxModalDialogHook {
 public:
  // Returns the dialog's result, or wxID_NONE to let the dialog run (a test that drives it
  // itself, through CallAfter, for one).
  using Answer = std::function<int(wxDialog*)>;

  struct Box {
    std::wstring text;
    std::wstring caption;
  };

  DialogAnswerer() { Register(); }
  ~DialogAnswerer() override { Unregister(); }

  void Then(Answer answer) { answers_.push_back(std::move(answer)); }
  void ThenReturn(int result) {
    Then([result](wxDialog*) { return result; });
  }

  const std::vector<Box>& Boxes() const { return boxes_; }
  int Unanswered() const { return unanswered_; }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

 private:
  std::deque<Answer> answers_;
  std::vector<Box> boxes_;
  int unanswered_ = 0;
};
