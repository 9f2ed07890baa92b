#include "console/commands/progress_window.h"

#include <wx/progdlg.h>

#include "platform/clock.h"

namespace {

const wxSize kSize(350, 150);
const wxPoint kOffset(-75, -50);
constexpr platform::DWORD kLastMessagePause = 1000;

}  // namespace

ProgressWindow::ProgressWindow(const std::wstring& title, const std::wstring& firstMessage, wxWindow* parent,
                               bool autoHide)
    : dialog(std::make_unique<wxProgressDialog>(title, firstMessage, 100, parent,
                                                wxPD_APP_MODAL | (autoHide ? wxPD_AUTO_HIDE : 0))) {
  dialog->SetSize(kSize);
  dialog->Move(dialog->GetPosition() + kOffset);
  dialog->Show();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Update(int percent, const std::wstring& message) { dialog->Update(percent, message); }

void ProgressWindow::Finish() { platform::Sleep(kLastMessagePause); }
