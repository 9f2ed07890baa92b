// The create-printer wizard: the name check, presets for an edit, the page flow with its
// checks and driver flags, Add New and Help.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/actions/actions_box.h"
#include "console/wizard/create_printer_wizard_controller.h"
#include "console/wizard/driver_page_controller.h"
#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/new_driver_dialog.h"
#include "console/wizard/printer_name_validator.h"
#include "engine/changes/printer_name.h"
#include "engine/printing/drivers.h"
#include "tests/engine/printer_changes_fixture.h"
#include "wizard_driver.h"

namespace {

using namespace wizard_driver;

// What the name page says of a name in use, of blanks only and of blanks around a name.
const std::wstring kPrinterUsed = L"This printer name is already used, please enter a unique name";
// The same two blank-space messages are expected from the name check itself and from the name
// page's message box, so both tests share them.
const std::wstring kBlank =
    L"A printer name cannot be made of spaces only, please enter a name for your virtual printer";
const std::wstring kBlanksAround =
    L"A printer name cannot begin or end with a space, please remove the spaces around the name";

// PrinterChangesTest provides the machine's ports, printers and drivers (AddPort, AddPrinter,
// AddDriver and the kDriver it starts with); each test here adds one frame to parent dialogs and
// one DialogAnswerer that answers them.
class WizardTest : public PrinterChangesTest {
 protected:
  // The frame is never shown; it only gives the wizard controller and AddPrinterDriver a parent
  // window.
  WizardTest() { frame = new wxFrame(nullptr, wxID_ANY, L"test"); }
  // Destroy rather than delete, as wxWidgets expects for a top-level window.
  ~WizardTest() override { frame->Destroy(); }

  // Answers are queued in the order the dialogs will open; ThenReturn answers a message box, and
  // Boxes() keeps the text of each box shown, read back after the run.
  DialogAnswerer answers;
  wxFrame* frame;
};

// The machine holds "Accounts" on LPT1:, "Renamed" on the pipe port "Taken", and a pipe port
// "Leftover" with no printer; each case gives the typed name, the printer's present name (empty
// when creating), and the expected message, where empty means accepted.
TEST_F(WizardTest, NameCheckRefusesNamesInUseAndNamesNoPortCanHold) {
  AddPort(L"LPT1:");
  AddPrinter(L"Accounts", L"LPT1:");
  AddPort(PipePortName(L"Taken"));
  AddPrinter(L"Renamed", PipePortName(L"Taken"));
  AddPort(PipePortName(L"Leftover"));

  // A name is also refused when a port in use already has it, whatever the letter case.
  const std::wstring portUsed = L"This port name is already used, please enter a unique name";
  const std::wstring caseOnly =
      L"The new name differs from the present name only in letter case. Printer and port names do not tell letter "
      L"case apart, so the printer cannot be renamed this way: keep the present name, or choose another one.";
  const std::wstring looksLikeOwn =
      L"The new name looks the same as the present name: they differ only in characters that show as blank space "
      L"or as nothing. Keep the present name, or choose another one.";
  // original is what an edit starts from; a name equal to it skips the checks that a new name must
  // pass.
  struct Case {
    const wchar_t* name;
    const wchar_t* original;
    std::wstring problem;
  };
  const Case cases[] = {
      {L"", L"", L"Please enter a name for your virtual printer"},
      {L" \t ", L"", kBlank},
      {L"   ", L"Accounts", kBlank},
      {L" Sales ", L"", kBlanksAround},
      {L"Sales\t", L"", kBlanksAround},
      {L" Accounts", L"", kBlanksAround},
      {L"Accounts ", L"Accounts", kBlanksAround},
      // No-break spaces, as a name pasted from a web page or a document may bring.
      {L"\u00A0\u00A0", L"", kBlank},
      {L"Accounts\u00A0", L"", kBlanksAround},
      {L"\u202FSales", L"", kBlanksAround},
      {L"Sales\u00A0and\u00A0Marketing", L"", L""},
      {L" Kept ", L" Kept ", L""},
      {L"Sales and Marketing", L"", L""},
      {L"ACCOUNTS", L"", kPrinterUsed},
      {L"lpt1:", L"", portUsed},
      {L"Taken", L"", portUsed},
      {L"Leftover", L"", L""},
      {L"Sales", L"", L""},
      {L"Sales/Floor", L"", CheckPrinterName(L"Sales/Floor")},
      {L"a,b", L"", CheckPrinterName(L"a,b")},
      {L"Accounts", L"Accounts", L""},
      {L"accounts", L"Accounts", caseOnly},
      {L"Renamed", L"Accounts", kPrinterUsed},
      // The present name with an invisible character added is the present name, not one in use.
      {L"Accounts\u200E", L"Accounts", looksLikeOwn},
      {L"Acc\u00ADounts", L"Accounts", looksLikeOwn},
      {L"\u2066Accounts", L"Accounts", looksLikeOwn},
      {L"acc\u200Bounts", L"Accounts", caseOnly},
  };
  // The name is printed as UTF-8 so that a failing case can be identified in the output.
  for (const Case& c : cases) {
    EXPECT_EQ(FindPrinterNameProblem(c.name, c.original), c.problem) << platform::WideToUtf8(c.name);
  }
}

// "Office" followed by an em space would stand in every list as a second "Office".
TEST_F(WizardTest, NameCheckTakesEveryUnicodeBlankForASpaceAndRefusesLookAlikes) {
  // Two printers to collide with: "Office" and "Sales Floor", each on a pipe port of its own name.
  AddPort(PipePortName(L"Office"));
  AddPrinter(L"Office", PipePortName(L"Office"));
  AddPort(PipePortName(L"Sales Floor"));
  AddPrinter(L"Sales Floor", PipePortName(L"Sales Floor"));

  // Every name is checked as a new printer's, with an empty present name.
  struct Case {
    const wchar_t* name;
    std::wstring problem;
  };
  const Case cases[] = {
      {L"Office\u2003", kBlanksAround},
      {L"Office\u2002", kBlanksAround},
      {L"\u205FOffice", kBlanksAround},
      {L"Office\u3000", kBlanksAround},
      {L"Office\u200B", kBlanksAround},
      {L"\uFEFFPrinter", kBlanksAround},
      {L"Printer\u2060", kBlanksAround},
      {L"\u200B", kBlank},
      {L"\u2003\u200D\u3000", kBlank},
      {L"Off\u200Bice", kPrinterUsed},
      {L"Sales\u2003Floor", kPrinterUsed},
      {L"sales\u00A0floor", kPrinterUsed},
      {L"Sales\u2003Office", L""},
      {L"Back\u2009Office", L""},
      // Marks of direction, format characters, ignorables and blank fillers.
      {L"Office\u200E", kBlanksAround},
      {L"Off\u200Eice", kPrinterUsed},
      {L"Off\u00ADice", kPrinterUsed},
      {L"Of\u2062fice", kPrinterUsed},
      {L"\u3164", kBlank},
      {L"Office\u180E", kBlanksAround},
      {L"\u2800", kBlank},
      {L"O\u034Fffice", kPrinterUsed},
      {L"\u061COffice", kBlanksAround},
      {L"\u202AOffice", kBlanksAround},
      {L"\u2066", kBlank},
      {L"Sales\u3164Floor", kPrinterUsed},
  };
  // The locale name is copied at once, because the string that setlocale returns may be
  // overwritten by its next call.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The table must give the same answers under the plain C locale and a UTF-8 one; a locale the
  // machine lacks makes setlocale return null and is skipped.
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    for (const Case& c : cases) {
      EXPECT_EQ(FindPrinterNameProblem(c.name, L""), c.problem) << locale << " " << platform::WideToUtf8(c.name);
    }
  }
  // Later tests start from the locale this one found.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(WizardTest, EditPresetsKeepADriverThatTheListDoesNotOffer) {
  AddDriver(L"Velloran PDF");
  // The controller is built but never run, so its presets are read and set without a modal loop.
  CreatePrinterWizardController wizard(frame);
  EXPECT_EQ(wizard.GetWizard().GetTitle(), L"Create New Virtual Printer");
  // Create mode offers the first driver.
  EXPECT_EQ(wizard.GetDriverName(), kDriver);

  // A preset in other letter case selects the listed driver and reports the list's own spelling.
  wizard.SetDriverName(L"velloran pdf");
  EXPECT_EQ(wizard.GetDriverName(), L"Velloran PDF");
  // A driver that is not in the list is still kept exactly as given.
  wizard.SetDriverName(L"Retired Driver");
  EXPECT_EQ(wizard.GetDriverName(), L"Retired Driver");

  wizard.SetTitle(L"Edit Virtual Printer");
  EXPECT_EQ(wizard.GetWizard().GetTitle(), L"Edit Virtual Printer");
  // The actions are compared by their children, the part that SetActions hands to the actions
  // page.
  const Actions actions = TwoActions();
  wizard.SetActions(actions);
  EXPECT_EQ(wizard.GetActions().children, actions.children);
}

TEST_F(WizardTest, PagesCheckTheirAnswersAndTheActionsPageLearnsThePrinterAndItsDriverKind) {
  AddDriver(L"Velloran PDF");
  CreatePrinterWizardController wizard(frame);
  // This preset is replaced by what the script types on the name page.
  wizard.SetPrinterName(L"Sales");
  // Filled inside the script, which runs within RunWizard's modal loop, and checked after it
  // returns.
  EditContext seen;
  ThenDriveWizard(answers, [&](CreatePrinterWizard* w) {
    // Each refused name shows a message box; its answer is queued before Next, and the wizard must
    // stay on the name page.
    for (const wchar_t* refused : {L"", L"   "}) {
      TypeName(w, refused);
      answers.ThenReturn(wxID_OK);
      Next(w);
      EXPECT_EQ(w->GetCurrentPage(), w->namePage);
    }

    TypeName(w, L"Sales Floor");
    Next(w);
    ASSERT_EQ(w->GetCurrentPage(), w->driverPage);
    // Going back and forward again must land on the driver page once more before the script
    // carries on.
    Back(w);
    EXPECT_EQ(w->GetCurrentPage(), w->namePage);
    Next(w);
    w->driverPage->drivers->SelectDriver(L"Velloran PDF");
    Next(w);
    ASSERT_EQ(w->GetCurrentPage(), w->actionsPage);
    // The edit context is taken while the actions page is current, after the name and driver pages
    // have been passed.
    seen = w->actionsPage->actions->GetEditContext();
    Next(w);  // Finish
  });
  // True because the script's last Next finished the wizard; a script that left it open would have
  // it cancelled by the driver, and RunWizard would answer false.
  EXPECT_TRUE(wizard.RunWizard());

  // One box for each refused name; "Sales Floor" passes without one.
  ASSERT_EQ(answers.Boxes().size(), 2u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Please enter a name for your virtual printer");
  EXPECT_EQ(answers.Boxes()[1].text,
            L"A printer name cannot be made of spaces only, please enter a name for your virtual printer");
  EXPECT_EQ(wizard.GetPrinterName(), L"Sales Floor");
  EXPECT_EQ(wizard.GetDriverName(), L"Velloran PDF");
  EXPECT_EQ(seen.printerName, L"Sales Floor");
  EXPECT_TRUE(seen.isPdfDriver);
  EXPECT_FALSE(seen.isTextDriver);
  EXPECT_FALSE(seen.isXpsDriver);
  EXPECT_FALSE(seen.lockName);
}

TEST_F(WizardTest, CancelledWizardAnswersFalse) {
  CreatePrinterWizardController wizard(frame);
  // The first dialog to open, the wizard, is answered at once with Cancel.
  answers.ThenReturn(wxID_CANCEL);
  EXPECT_FALSE(wizard.RunWizard());
}

TEST_F(WizardTest, AddNewSelectsTheFirstNewDriverInTheSpoolersOrder) {
  CreatePrinterWizardController wizard(frame);
  // The driver page is driven on its own, outside any modal run.
  WizardPage1* page = wizard.GetWizard().driverPage;
  DriversComboBox* drivers = page->drivers;
  // The controller handles the page's button only while it sits on the page's handler stack; the
  // pop at the end passes false, so the toolkit does not delete this stack object.
  DriverPageController controller(page, drivers);
  page->PushEventHandler(&controller);

  // The previous hook is kept and put back at the end, so later tests open what they expect; a
  // dialog that installs nothing leaves the first driver selected.
  const auto previous = SetAddDriverDialog([](platform::HWND) {});
  Press(page, WizardPage1::ID_ADD_NEW);
  EXPECT_EQ(drivers->GetStringSelection(), kDriver);

  // Drivers installed as "Zed" then "Cee": the list grows to three and "Zed" is selected, the
  // first new one in the spooler's order, not the first alphabetically.
  SetAddDriverDialog([](platform::HWND) {
    InstallPrinterDriver(L"Zed");
    InstallPrinterDriver(L"Cee");
  });
  Press(page, WizardPage1::ID_ADD_NEW);
  EXPECT_EQ(drivers->GetCount(), 3u);
  EXPECT_EQ(drivers->GetStringSelection(), L"Zed");

  SetAddDriverDialog(previous);
  page->PopEventHandler(false);
}

TEST_F(WizardTest, TheConsolesDriverDialogAddsTheNamedDriver) {
  // The hook is emptied and then InstallNewDriverDialog sets it, so each AddPrinterDriver below
  // opens the NewDriverDialog that the answers fill in.
  const auto previous = SetAddDriverDialog(nullptr);
  InstallNewDriverDialog();
  // Five attempts follow; the count at the end shows that only one of them installed a driver.
  const std::size_t driversBefore = DriverList().Names().size();
  // Each answer types the name and presses OK once the dialog is up; a dialog that OK left open,
  // because it refused the name, is cancelled so the test cannot hang.
  auto typeAndConfirm = [](const wxString& name) {
    return [name](wxDialog* dialog) {
      wxTheApp->CallAfter([dialog, name] {
        static_cast<wxTextCtrl*>(dialog->FindWindow(NewDriverDialog::ID_NAME))->SetValue(name);
        Press(dialog, wxID_OK);
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
      return static_cast<int>(wxID_NONE);
    };
  };
  // Blanks only: OK refuses, a box asks for a name (answered by the next line), and nothing is
  // installed.
  answers.Then(typeAndConfirm(L"  "));
  answers.ThenReturn(wxID_OK);  // the box that asks for a name
  AddPrinterDriver(frame);
  // Accepted, so no box is shown, and the driver is installed.
  answers.Then(typeAndConfirm(L"Label Printer"));
  AddPrinterDriver(frame);
  // A name that is taken is named as such, as the user typed it, in place of the spooler's code.
  answers.Then(typeAndConfirm(wxString(L" ") + kDriver));
  // Answers the box that names the taken driver.
  answers.ThenReturn(wxID_OK);
  AddPrinterDriver(frame);
  // Blanks of every kind are blanks, and a name that only looks like an installed one is that one.
  answers.Then(typeAndConfirm(L"\u00A0\u200E\u3164"));
  answers.ThenReturn(wxID_OK);
  AddPrinterDriver(frame);
  // The no-break space between the words still matches an installed driver, and the box quotes the
  // name as typed.
  answers.Then(typeAndConfirm(L"Test\u00A0Driver"));
  answers.ThenReturn(wxID_OK);
  AddPrinterDriver(frame);

  // Four boxes for four refusals; the accepted name showed none.
  ASSERT_EQ(answers.Boxes().size(), 4u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Please enter the name of the printer driver");
  EXPECT_EQ(answers.Boxes()[1].text,
            L"A printer driver named \"" + std::wstring(kDriver) + L"\" is already installed.");
  EXPECT_EQ(answers.Boxes()[2].text, L"Please enter the name of the printer driver");
  EXPECT_EQ(answers.Boxes()[3].text, L"A printer driver named \"Test\u00A0Driver\" is already installed.");
  EXPECT_EQ(DriverList().Names().size(), driversBefore + 1);
  EXPECT_TRUE(DriverList().Contains(L"Label Printer"));
  // The frame must be enabled again once every modal dialog over it has closed, refused or not.
  EXPECT_TRUE(frame->IsEnabled());
  SetAddDriverDialog(previous);
}

TEST_F(WizardTest, HelpThatCannotOpenSaysSo) {
  CreatePrinterWizardController wizard(frame);
  // Launching the help file fails in this test, so the handler shows a box, answered here with OK.
  answers.ThenReturn(wxID_OK);
  // The help event is sent straight to the wizard's handler, as the Help button would send it.
  wxWizardEvent help(wxEVT_WIZARD_HELP, CreatePrinterWizard::ID_WIZARD);
  wizard.GetWizard().GetEventHandler()->ProcessEvent(help);
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Problem launching help file");
}

}  // namespace
