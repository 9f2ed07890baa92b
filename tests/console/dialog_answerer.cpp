/*
 * Records each message box's text and caption, then answers the dialog with the next queued
 * answer, or counts it unanswered and cancels it.
 */
#include "dialog_answerer.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

int DialogAnswerer::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    boxes_.push_back({box->GetMessage().ToStdWstring(), box->GetCaption().ToStdWstring()});
  }
  if (answers_.empty()) {
    ++unanswered_;
    return wxID_CANCEL;
  }
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer(dialog);
}
