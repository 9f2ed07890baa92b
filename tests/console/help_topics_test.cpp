// Every Help button of the console opens its own page of the shipped help book.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/accumulate/accumulate_dialog.h"
#include "console/actions/new_action_dialog.h"
#include "console/app/help_viewer.h"
#include "console/backup/driver_resolution_dialog.h"
#include "console/controls/help_button.h"
#include "console/delivery/reprint_dialog.h"
#include "console/delivery/run_program_dialog.h"
#include "console/delivery/write_file_dialog.h"
#include "console/groups/action_list_dialog.h"
#include "console/groups/failover_dialog.h"
#include "console/groups/load_balance_dialog.h"
#include "console/groups/run_as_dialog.h"
#include "console/mail/send_mail_dialog.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/scripts/script_editor_dialog.h"
#include "console/scripts/script_fields_editor.h"
#include "console/small_actions/expression_dialog.h"
#include "console/small_actions/log_message_dialog.h"
#include "console/wizard/create_printer_wizard.h"
#include "console/wizard/create_printer_wizard_controller.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "platform/shell/html_help.h"

namespace {

class HelpTopicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame is the owner that each dialog, and the wizard in the last test, is built under.
    // TearDown destroys it.
    frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
    // The book as it ships, whichever file the program asks for.
    platform::SetHtmlHelpHook([this](platform::HWND owner, const std::wstring&, unsigned, std::uintptr_t topic) {
      // The help file name the caller passes is ignored. Only the owner and the topic number reach
      // ShowHelpTopic, and the book is always the one built at VELLORAN_HELP_DIR, so the tests
      // check how each topic maps to a page in the shipped book.
      wxWindow* help =
          ShowHelpTopic(static_cast<wxWindow*>(owner), VELLORAN_HELP_DIR "/vl3_help.hhp", static_cast<int>(topic));
      // The page is found by its window name "helpPage" inside the help window. If no window
      // opened, or it has no HTML page, shown_ becomes "(none)" and shownText_ becomes empty.
      auto* html = help ? dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", help)) : nullptr;
      shown_ = html ? wxFileName(html->GetOpenedPage()).GetFullName() : wxString("(none)");
      shownText_ = html ? html->ToText() : wxString();
      // The help window itself is handed back as the handle.
      return static_cast<platform::HWND>(help);
    });
  }
  void TearDown() override {
    // The hook is cleared before the fixture goes, because the stored lambda captures this and
    // would point at a destroyed fixture if a later test asked for help.
    platform::SetHtmlHelpHook(nullptr);
    frame_->Destroy();
  }

  // Depth-first search over the window tree. It returns the first HelpButton in child order,
  // checking each child before that child's own children. It returns nullptr when the tree has
  // none.
  static HelpButton* FindHelpButton(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
      if (auto* button = dynamic_cast<HelpButton*>(child)) return button;
      if (HelpButton* inner = FindHelpButton(child)) return inner;
    }
    return nullptr;
  }

  // The page that the dialog's Help button opens.
  wxString PageOfHelpButton(wxDialog& dialog) {
    // The reset means a click that requests no help reads "(not asked)" instead of the page from
    // the previous check.
    shown_ = "(not asked)";
    HelpButton* button = FindHelpButton(&dialog);
    if (button == nullptr) return "(no Help button)";
    // A button event is built with the button's id and the button as its source, then sent through
    // the button's own handler as a real click would be. The return on the next lines relies on
    // the help request, and so the hook, running within ProcessEvent.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return shown_;
  }

  // Returns a factory that default-constructs the dialog and then calls its two-step Create under
  // the given parent, with the same title, size and style for every dialog. Each Dialog needs a
  // default constructor and a Create of this signature.
  template <class Dialog>
  static std::function<std::unique_ptr<wxDialog>(wxWindow*)> Make() {
    return [](wxWindow* parent) {
      auto dialog = std::make_unique<Dialog>();
      dialog->Create(parent, wxID_ANY, "dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
      return std::unique_ptr<wxDialog>(std::move(dialog));
    };
  }

  ConsoleMachine machine_;
  DialogAnswerer answers_;
  wxFrame* frame_ = nullptr;
  // The file name of the last page shown, "(none)" or "(not asked)". shownText_ holds that page's
  // plain text.
  wxString shown_;
  wxString shownText_;
};

// Several dialogs share a page. For example, NewActionDialog and ActionListDialog both expect
// action_list.html, and ExpressionDialog expects the log_message.html page of LogMessageDialog.
TEST_F(HelpTopicsTest, EveryDialogsHelpButtonOpensItsOwnPage) {
  const std::vector<std::pair<std::function<std::unique_ptr<wxDialog>(wxWindow*)>, const char*>> dialogs{
      {Make<NewActionDialog>(), "action_list.html"},
      {Make<ActionListDialog>(), "action_list.html"},
      {Make<LoadBalanceDialog>(), "load_balance.html"},
      {Make<FailoverDialog>(), "failover.html"},
      {Make<RunAsDialog>(), "run_as.html"},
      {Make<AccumulateDialog>(), "accumulate.html"},
      {Make<LogMessageDialog>(), "log_message.html"},
      {Make<ExpressionDialog>(), "log_message.html"},
      {Make<DriverResolutionDialog>(), "driver_resolution.html"},
      {Make<RePrintDialog>(), "reprint.html"},
      {Make<WriteFileDialog>(), "write_file.html"},
      {Make<RunProgramDialog>(), "run_program.html"},
      {Make<SendMailDialog>(), "send_mail.html"},
      {Make<ScriptEditorDialog>(), "script.html"},
      {Make<ScriptFieldsEditor>(), "script.html"}};
  for (const auto& [make, page] : dialogs) {
    // A fresh dialog is built under the frame for each pair and destroyed by its unique_ptr at the
    // end of the iteration. The class name in the failure message tells which dialog opened the
    // wrong page.
    std::unique_ptr<wxDialog> dialog = make(frame_);
    EXPECT_EQ(PageOfHelpButton(*dialog), page) << dialog->GetClassInfo()->GetClassName();
  }
}

TEST_F(HelpTopicsTest, TheWizardAndTheMainWindowOpenTheirOwnPages) {
  {
    // The wizard's Help is sent as a wxEVT_WIZARD_HELP event carrying the wizard's id. The block
    // ends the wizard controller before the main frame controller is made.
    CreatePrinterWizardController wizard(frame_);
    wxWizardEvent help(wxEVT_WIZARD_HELP, CreatePrinterWizard::ID_WIZARD);
    wizard.GetWizard().GetEventHandler()->ProcessEvent(help);
    EXPECT_EQ(shown_, "printer_wizard.html");
  }
  MainFrameController controller;
  // The Help Contents menu command, sent straight to the main frame's handler.
  wxCommandEvent contents(wxEVT_MENU, console_ids::MenuHelpContents);
  controller.GetFrame()->GetEventHandler()->ProcessEvent(contents);
  EXPECT_EQ(shown_, "main_window.html");
}

// Add New installs a driver before the wizard or the restore ends, and Cancel leaves it: the
// pages of both dialogs that offer it say so rather than that nothing changes before the end.
TEST_F(HelpTopicsTest, ThePagesOfferingAddNewSayThatTheDriverIsInstalledAtOnceAndStays) {
  {
    CreatePrinterWizardController wizard(frame_);
    wxWizardEvent help(wxEVT_WIZARD_HELP, CreatePrinterWizard::ID_WIZARD);
    wizard.GetWizard().GetEventHandler()->ProcessEvent(help);
  }
  // An assertion rather than an expectation, so the text checks below never run against some other
  // page.
  ASSERT_EQ(shown_, "printer_wizard.html");
  EXPECT_EQ(shownText_.Find("Nothing changes until"), wxNOT_FOUND) << shownText_;
  EXPECT_NE(shownText_.Find("Add New on the driver page installs the driver"), wxNOT_FOUND) << shownText_;
  EXPECT_NE(shownText_.Find("stays installed when you then cancel the wizard"), wxNOT_FOUND) << shownText_;

  // The factory is called at once, building the restore's dialog under the frame.
  std::unique_ptr<wxDialog> restore = Make<DriverResolutionDialog>()(frame_);
  // The click also refreshes shownText_ through the hook, so the checks below read the driver
  // resolution page.
  ASSERT_EQ(PageOfHelpButton(*restore), "driver_resolution.html");
  EXPECT_NE(shownText_.Find("Add New Driver installs the driver you name at once"), wxNOT_FOUND) << shownText_;
  EXPECT_NE(shownText_.Find("stays installed when you then cancel the restore"), wxNOT_FOUND) << shownText_;
}

}  // namespace
