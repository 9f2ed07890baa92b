#include "console/commands/progress_window.h"

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace {

const wxSize kSize(350, 150);
const wxPoint kOffset(-75, -50);
constexpr platform::DWORD kLastMessagePause = 1000;
// The toolkit draws a change on its next frame, some milliseconds later; a few frames' time
// is enough for it to show.
constexpr int kFramesToShowAChange = 3;
constexpr auto kFrameTime = std::chrono::milliseconds(20);

// The main thread is busy with the command's work, so the dialog shows a change only if the
// toolkit gets to draw it here.
void ShowChanges() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr) return;
  for (int frame = 0; frame < kFramesToShowAChange; ++frame) {
    loop->YieldFor(wxEVT_CATEGORY_UI);
    std::this_thread::sleep_for(kFrameTime);
  }
  loop->YieldFor(wxEVT_CATEGORY_UI);
}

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

void ProgressWindow::Update(int percent, const std::wstring& message) {
  dialog->Update(percent, message);
  ShowChanges();
}

void ProgressWindow::Finish() {
  // The work is done, so the bar is full. The commands' last update stops at 99: an update to
  // the end would hide the dialog at once, before its last message could be read.
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* bar = dynamic_cast<wxGauge*>(child)) bar->SetValue(bar->GetRange());
  }
  ShowChanges();
  platform::Sleep(kLastMessagePause);
}
