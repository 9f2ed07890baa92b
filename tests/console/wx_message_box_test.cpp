// The console's message boxes as an administrator sees them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "console/app/wx_message_box.h"
#include "platform/shell/message_box.h"
#include "pump_until.h"

namespace {

// What a title bar takes besides its caption: the window's icon and buttons.
constexpr int kTitleBarRoom = 100;

int ShownWidth(wxDialog& box) { return gtk_widget_get_allocated_width(static_cast<GtkWidget*>(box.GetHandle())); }

// Measures the box once the toolkit shows it, then closes it.
class BoxMeasurer : public wxModalDialogHook {
 public:
  explicit BoxMeasurer(const wxString& caption) : caption_(caption) { Register(); }
  ~BoxMeasurer() override { Unregister(); }

  int boxWidth = 0;
  int captionWidth = 0;

 protected:
  int Enter(wxDialog* box) override {
    wxTheApp->CallAfter([this, box] {
      captionWidth = box->GetTextExtent(caption_).x;
      PumpUntil([&] { return box->GetHandle() && ShownWidth(*box) > captionWidth + kTitleBarRoom; },
                std::chrono::seconds(3));
      boxWidth = box->GetHandle() ? ShownWidth(*box) : 0;
      // The toolkit runs its own box: it is answered as a click on OK would.
      if (box->GetHandle()) gtk_dialog_response(GTK_DIALOG(box->GetHandle()), GTK_RESPONSE_OK);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  wxString caption_;
};

// A short text under a long caption: the box is wide enough for the title bar to show the
// whole caption beside the window's buttons.
TEST(WxMessageBoxTest, AShortTextGetsABoxAsWideAsItsCaption) {
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook(nullptr);
  InstallWxMessageBox();
  const wxString caption = L"Velloran Script Editor";
  BoxMeasurer measurer(caption);
  EXPECT_EQ(
      platform::MessageBoxW(nullptr, L"Error at line 5 column 1", caption.ToStdWstring(), platform::MB_ICONEXCLAMATION),
      platform::IDOK);
  EXPECT_GT(measurer.captionWidth, 0);
  EXPECT_GT(measurer.boxWidth, measurer.captionWidth + kTitleBarRoom)
      << "box " << measurer.boxWidth << ", caption " << measurer.captionWidth;
  platform::SetMessageBoxHook(previous);
}

}  // namespace
