// The console's message boxes as an administrator sees them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>

#include "console/app/box_titles.h"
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

// A short text under a long title: the box is wide enough for the title bar to show the whole
// title beside the window's buttons, whether the title is the box's caption, the title of the
// window it stands over (a dialog's "Message" box), or the console's name (a script's MsgBox
// with an empty title).
TEST(WxMessageBoxTest, AShortTextGetsABoxAsWideAsItsTitle) {
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook(nullptr);
  InstallWxMessageBox();
  BoxTitles titles;
  struct Case {
    const char* what;
    std::function<void()> show;
    wxString title;
  };
  const Case cases[] = {
      {"a caption of its own",
       [] {
         platform::MessageBoxW(nullptr, L"Error at line 5 column 1", L"Velloran Script Editor",
                               platform::MB_ICONEXCLAMATION);
       },
       L"Velloran Script Editor"},
      {"no title and no owner", [] { platform::MessageBoxW(nullptr, L"Hi", L"", platform::MB_OK); }, L"Velloran"},
      {"the owner's title",
       [] {
         auto* owner = new wxFrame(nullptr, wxID_ANY, L"Send Mail Action");
         owner->Show();
         PumpUntil([&] { return owner->IsShownOnScreen(); });
         wxMessageBox(L"Field To is required", L"Message", wxOK | wxCENTRE, owner);
         owner->Destroy();
       },
       L"Send Mail Action"},
  };
  for (const Case& c : cases) {
    BoxMeasurer measurer(c.title);
    c.show();
    EXPECT_GT(measurer.captionWidth, 0) << c.what;
    EXPECT_GT(measurer.boxWidth, measurer.captionWidth + kTitleBarRoom)
        << c.what << ": box " << measurer.boxWidth << ", title " << measurer.captionWidth;
  }
  platform::SetMessageBoxHook(previous);
}

// Presses Return in the box once the toolkit shows it, after noting the box's title.
class ReturnPresser : public wxModalDialogHook {
 public:
  ReturnPresser() { Register(); }
  ~ReturnPresser() override { Unregister(); }

  wxString title;

 protected:
  int Enter(wxDialog* box) override {
    wxTheApp->CallAfter([this, box] {
      PumpUntil([&] { return box->GetHandle() && gtk_widget_get_mapped(static_cast<GtkWidget*>(box->GetHandle())); },
                std::chrono::seconds(3));
      if (box->GetHandle() == nullptr) return;
      auto* window = GTK_WINDOW(box->GetHandle());
      title = wxString::FromUTF8(gtk_window_get_title(window) ? gtk_window_get_title(window) : "");
      if (!gtk_window_activate_default(window)) gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// A box that asks before something is destroyed can name its second button as the one that
// Return presses: Cancel, or No.
TEST(WxMessageBoxTest, ReturnPressesTheButtonTheBoxNamesAsItsDefault) {
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook(nullptr);
  InstallWxMessageBox();
  ReturnPresser presser;
  struct Case {
    unsigned type;
    int pressed;
  };
  for (const Case& c : {Case{platform::MB_OKCANCEL, platform::IDOK},
                        Case{platform::MB_OKCANCEL | platform::MB_DEFBUTTON2, platform::IDCANCEL},
                        Case{platform::MB_YESNO, platform::IDYES},
                        Case{platform::MB_YESNO | platform::MB_DEFBUTTON2, platform::IDNO}}) {
    EXPECT_EQ(platform::MessageBoxW(nullptr, L"Remove everything?", L"Velloran", c.type | platform::MB_ICONEXCLAMATION),
              c.pressed)
        << "type " << c.type;
  }
  platform::SetMessageBoxHook(previous);
}

// The toolkit shows no title for a box captioned with its default "Message" or with nothing;
// such a box takes the title of the window it stands over, or the console's name.
TEST(WxMessageBoxTest, EveryBoxShowsATitle) {
  BoxTitles titles;
  ReturnPresser presser;
  wxMessageBox(L"Please enter the name of the printer driver", L"Message", wxOK | wxCENTRE, nullptr);
  EXPECT_EQ(presser.title, L"Velloran");
  wxMessageBox(L"No title given", wxEmptyString, wxOK | wxCENTRE, nullptr);
  EXPECT_EQ(presser.title, L"Velloran");

  auto* owner = new wxFrame(nullptr, wxID_ANY, L"Edit Virtual Printer");
  owner->Show();
  ASSERT_TRUE(PumpUntil([&] { return owner->IsShownOnScreen(); }));
  wxMessageBox(L"Please select a printer driver to continue", L"Message", wxOK | wxCENTRE, owner);
  EXPECT_EQ(presser.title, L"Edit Virtual Printer");
  // A caption of its own stays.
  wxMessageBox(L"The ports have been deleted", L"Velloran Error", wxOK | wxCENTRE, owner);
  EXPECT_EQ(presser.title, L"Velloran Error");
  owner->Destroy();
}

}  // namespace
