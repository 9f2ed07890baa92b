// The write-file, reprint and run-program dialogs opened through the actions' own Edit: each
// shows its action, takes the settings back only on OK, and refuses with the action's
// validators what the service could not reach.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <type_traits>

#include "console/actions/action_catalogue.h"
#include "console/controls/service_reach_validators.h"
#include "console/controls/text_validators.h"
#include "console/delivery/delivery_editors.h"
#include "console/delivery/reprint_dialog.h"
#include "console/delivery/run_program_dialog.h"
#include "console/delivery/write_file_dialog.h"
#include "console/wizard/printer_choice.h"
#include "console_machine.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;
// The action, not the test helper that runs a program and shares its name.
using RunProgramAction = class RunProgram;

// Registers the delivery editors for as long as it lives, and on destruction sets each of the
// three action classes' editor back to null, reading each class tag from a default-constructed
// action, so a test's editors do not stay installed for tests that run after it.
class ScopedDeliveryEditors {
 public:
  ScopedDeliveryEditors() { InstallDeliveryActionEditors(); }
  ~ScopedDeliveryEditors() {
    InstallActionEditor(WriteFileOut().GetClassTag(), nullptr);
    InstallActionEditor(RePrint().GetClassTag(), nullptr);
    InstallActionEditor(RunProgramAction().GetClassTag(), nullptr);
  }
};

// Each test gets its own console machine, recorders for dialogs and message boxes, and an owner
// frame. Members are built in the order they are declared and destroyed in reverse, so the editors
// and recorders exist before any dialog opens and the machine outlives them all.
class DeliveryDialogsTest : public ::testing::Test {
 protected:
  // The frame is the parent passed to every Edit, so each delivery dialog opens as a child of a
  // real top-level window.
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, L"owner"); }
  void TearDown() override { frame->Destroy(); }

  // Both casts assume the id names a control of that kind; FindWindow finds nothing for an id the
  // dialog lacks, and the returned null would then be dereferenced by the caller.
  static wxTextCtrl* Text(wxDialog& dialog, wxWindowID id) { return static_cast<wxTextCtrl*>(dialog.FindWindow(id)); }
  static wxCheckBox* Check(wxDialog& dialog, wxWindowID id) { return static_cast<wxCheckBox*>(dialog.FindWindow(id)); }
  // ASSERT_NE returns only from this helper, so when the button is missing the test goes on but
  // the label check is skipped.
  static void ExpectHelpButton(wxDialog& dialog, wxWindowID id) {
    ASSERT_NE(dialog.FindWindow(id), nullptr);
    EXPECT_EQ(dialog.FindWindow(id)->GetLabel(), L"&Help");
  }

  ConsoleMachine machine;  // its routing service is registered to run as LocalSystem
  ScopedDeliveryEditors editors;
  DialogAnswerer answers;
  MessageBoxRecorder boxes;
  wxFrame* frame = nullptr;
};

// Only the three delivery prototypes are checked; an empty reason means the action may be added. A
// catalogue without one of these names raises no failure here.
TEST_F(DeliveryDialogsTest, TheCatalogueOffersTheDeliveryActionsAsAddable) {
  for (const auto& prototype : BuildActionCatalogue().children) {
    const std::wstring name = prototype->GetName();
    if (name == L"Write File" || name == L"Reprint" || name == L"Run Program") {
      EXPECT_EQ(WhyActionCannotBeAdded(*prototype), L"") << platform::WideToUtf8(name);
    }
  }
}

// Each pass uses a fresh action and queues a driver that changes both fields and then presses the
// button for that pass. On OK the Path becomes C:\Out\?DN? and Append becomes true; on Cancel both
// keep their defaults.
TEST_F(DeliveryDialogsTest, WriteFileShowsTheDefaultPathAndTakesBackOnlyOnOk) {
  EditContext pdf;
  // A PDF driver in the context is what makes the default path end in .pdf; the refusal test below
  // edits with no such context and keeps a .prn default.
  pdf.isPdfDriver = true;
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    WriteFileOut action;
    ThenDrive<WriteFileDialog>(answers, [&](WriteFileDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Write File Action");
      EXPECT_EQ(Text(dialog, WriteFileDialog::ID_PATH)->GetValue(), L"C:\\Archive\\?SN?.pdf");
      EXPECT_FALSE(Check(dialog, WriteFileDialog::ID_APPEND)->GetValue());
      EXPECT_EQ(dialog.FindWindow(WriteFileDialog::ID_INSERT_FIELD)->GetLabel(), L"Insert Field");
      ExpectHelpButton(dialog, WriteFileDialog::ID_HELP_BUTTON);
      Text(dialog, WriteFileDialog::ID_PATH)->SetValue(L"C:\\Out\\?DN?");
      Check(dialog, WriteFileDialog::ID_APPEND)->SetValue(true);
      Press(&dialog, button);
    });
    EXPECT_EQ(action.Edit(frame, pdf), button == wxID_OK);
    // The default stays even when the dialog is cancelled.
    EXPECT_EQ(action.Path, button == wxID_OK ? L"C:\\Out\\?DN?" : L"C:\\Archive\\?SN?.pdf");
    EXPECT_EQ(action.Append, button == wxID_OK);
  }
  // Every answer queued for a dialog or box must have been used, so no driver was left waiting for
  // a window that never opened.
  EXPECT_EQ(answers.Unanswered(), 0);
}

// A network path is refused while the service runs as LocalSystem, unless the action runs
// inside a Run As group, whose children skip the checks of this machine.
TEST_F(DeliveryDialogsTest, WriteFileRefusesANetworkPathTheServiceCannotReach) {
  // Alone, OK is refused: the dialog stays modal, Edit returns false, the path is kept and one
  // recorded box is added. Inside Run As the UNC path is taken as typed and no box is added, so
  // after both passes exactly one box exists.
  for (const bool skipLocalChecks : {false, true}) {
    SCOPED_TRACE(skipLocalChecks ? "inside Run As" : "alone");
    EditContext context;
    context.skipLocalChecks = skipLocalChecks;
    WriteFileOut action;
    action.Path = L"C:\\Out\\?SN?";
    bool stayedOpen = false;
    ThenDrive<WriteFileDialog>(answers, [&](WriteFileDialog& dialog) {
      Text(dialog, WriteFileDialog::ID_PATH)->SetValue(L"\\\\server\\share\\?SN?");
      Press(&dialog, wxID_OK);
      stayedOpen = dialog.IsModal();
    });
    const std::size_t boxesBefore = boxes.boxes.size();
    EXPECT_EQ(action.Edit(frame, context), skipLocalChecks);
    EXPECT_EQ(stayedOpen, !skipLocalChecks);
    EXPECT_EQ(action.Path, skipLocalChecks ? L"\\\\server\\share\\?SN?" : L"C:\\Out\\?SN?");
    EXPECT_EQ(boxes.boxes.size(), boxesBefore + (skipLocalChecks ? 0 : 1));
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // Only the sentence's first 51 characters are compared, so the rest of the message may change
  // without failing this test.
  EXPECT_EQ(boxes.boxes[0].text.substr(0, 51), L"You have entered a UNC path to a network share but ");
}

// The same two passes as for Write File: "Drafts" and the paused-spool flag are taken only on OK.
// The combo's two entries are the printers the machine reports.
TEST_F(DeliveryDialogsTest, RePrintOffersTheLocalPrintersAndTakesATypedOneOnOk) {
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    RePrint action;
    EXPECT_EQ(action.PrinterName, L"Office") << "the machine's default printer";
    ThenDrive<RePrintDialog>(answers, [&](RePrintDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Reprint");
      EXPECT_EQ(dialog.printerCombo->GetValue(), L"Office");
      EXPECT_EQ(dialog.printerCombo->GetCount(), 2u);
      EXPECT_FALSE(Check(dialog, RePrintDialog::ID_SPOOL_PAUSED)->GetValue());
      ExpectHelpButton(dialog, RePrintDialog::ID_HELP_BUTTON);
      dialog.printerCombo->SetValue(L"Drafts");
      Check(dialog, RePrintDialog::ID_SPOOL_PAUSED)->SetValue(true);
      Press(&dialog, button);
    });
    EXPECT_EQ(action.Edit(frame, EditContext()), button == wxID_OK);
    EXPECT_EQ(action.PrinterName, button == wxID_OK ? L"Drafts" : L"Office");
    EXPECT_EQ(action.SpoolPausedJob, button == wxID_OK);
  }

  // A printer on another server is refused while the service runs as LocalSystem, and one that
  // this machine does not have is refused too; inside a Run As group both are taken unchanged,
  // left to the account.
  for (const std::wstring printer : {L"\\\\server\\Laser", L"NoSuchPrinter"}) {
    // Four edits in all, and only the two made outside Run As are refused. The network printer's
    // refusal goes through the message box recorder, while the missing printer's goes through the
    // dialog answerer, which is why each of the two counts checked below ends at one.
    for (const bool skipLocalChecks : {false, true}) {
      EditContext context;
      context.skipLocalChecks = skipLocalChecks;
      RePrint action;
      ThenDrive<RePrintDialog>(answers, [&](RePrintDialog& dialog) {
        dialog.printerCombo->SetValue(printer);
        // The missing printer's box is the toolkit's own.
        if (!skipLocalChecks && printer == L"NoSuchPrinter") answers.ThenReturn(wxID_OK);
        Press(&dialog, wxID_OK);
      });
      EXPECT_EQ(action.Edit(frame, context), skipLocalChecks);
      EXPECT_EQ(action.PrinterName, skipLocalChecks ? printer : L"Office");
    }
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text.substr(0, 53), L"You have entered a UNC path to a network printer but ");
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text.substr(0, 28), L"The printer \"NoSuchPrinter\" ");
  EXPECT_EQ(answers.Unanswered(), 0);
}

// A printer's Reprint to that printer itself would send each job round for ever: it is refused on
// OK, in any letters and inside a Run As group too, and another printer is then taken.
TEST_F(DeliveryDialogsTest, RePrintRefusesItsOwnPrinterOnOk) {
  // Both spellings of the edited printer's own name are refused in each pass, and each refusal's
  // box is answered with OK. stayedOpen stays true only if the dialog is still modal after every
  // refusal. Two spellings in two passes give the four boxes counted below.
  for (const bool skipLocalChecks : {false, true}) {
    SCOPED_TRACE(skipLocalChecks ? "inside Run As" : "alone");
    EditContext context;
    context.printerName = L"Drafts";
    context.skipLocalChecks = skipLocalChecks;
    RePrint action;
    bool stayedOpen = false;
    ThenDrive<RePrintDialog>(answers, [&](RePrintDialog& dialog) {
      stayedOpen = true;
      for (const wchar_t* own : {L"drafts", L"\\\\localhost\\Drafts"}) {
        dialog.printerCombo->SetValue(own);
        answers.ThenReturn(wxID_OK);
        Press(&dialog, wxID_OK);
        stayedOpen = stayedOpen && dialog.IsModal();
      }
      dialog.printerCombo->SetValue(L"Office");
      Press(&dialog, wxID_OK);
    });
    EXPECT_TRUE(action.Edit(frame, context));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(action.PrinterName, L"Office");
  }
  ASSERT_EQ(answers.Boxes().size(), 4u);
  for (const auto& box : answers.Boxes()) {
    EXPECT_EQ(box.text,
              L"The printer \"Drafts\" cannot reprint to itself: each job would come back to it and be reprinted "
              L"again, without end. Choose another printer.");
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

// The dialog is grown by 100 by 300 while it is shown; the combo must keep its one-line height and
// still stretch wider than 200 pixels.
TEST_F(DeliveryDialogsTest, RePrintsPrinterStaysOneLineHighInATallerDialog) {
  RePrint action;
  ThenDrive<RePrintDialog>(answers, [&](RePrintDialog& dialog) {
    const int lineHeight = dialog.printerCombo->GetSize().y;
    dialog.SetSize(dialog.GetSize() + wxSize(100, 300));
    dialog.Layout();
    EXPECT_EQ(dialog.printerCombo->GetSize().y, lineHeight);
    EXPECT_GT(dialog.printerCombo->GetSize().x, 200);
  });
  action.Edit(frame, EditContext());
}

// Typed timeouts are traced through each case: on Cancel "45" leaves the default 300, on OK "45s"
// is taken as 45, and on OK "abc" as 0. Both check boxes are flipped, so StdOut is true only on OK
// and StdErr is false only on OK.
TEST_F(DeliveryDialogsTest, RunProgramShowsItsSettingsAndTakesThemBackOnlyOnOk) {
  struct Case {
    int button;
    const wchar_t* timeoutTyped;
    std::int32_t timeoutTaken;
  };
  for (const Case& c : {Case{wxID_CANCEL, L"45", 300}, Case{wxID_OK, L"45s", 45}, Case{wxID_OK, L"abc", 0}}) {
    SCOPED_TRACE(platform::WideToUtf8(c.timeoutTyped));
    RunProgramAction action;
    action.Program = L"C:\\Tools\\conv.exe";
    // The program is given in its Windows form, and the script is written before the dialog opens,
    // so the check that the program exists accepts it on OK.
    const std::wstring other = platform::ToWindowsPath(machine.Path("other.sh"));
    std::ofstream(machine.Path("other.sh")) << "#!/bin/sh\n";
    ThenDrive<RunProgramDialog>(answers, [&](RunProgramDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Run Program");
      EXPECT_EQ(Text(dialog, RunProgramDialog::ID_PROGRAM)->GetValue(), L"C:\\Tools\\conv.exe");
      EXPECT_EQ(Text(dialog, RunProgramDialog::ID_PARAMETERS)->GetValue(), L"\"?PF?\"");
      EXPECT_EQ(Text(dialog, RunProgramDialog::ID_TIMEOUT)->GetValue(), L"300");
      EXPECT_FALSE(Check(dialog, RunProgramDialog::ID_STDOUT)->GetValue());
      EXPECT_TRUE(Check(dialog, RunProgramDialog::ID_STDERR)->GetValue());
      EXPECT_EQ(Check(dialog, RunProgramDialog::ID_STDERR)->GetLabel(), L"Pipe STDERR to log");
      EXPECT_EQ(dialog.FindWindow(RunProgramDialog::ID_BROWSE)->GetLabel(), L"&Browse ...");
      ExpectHelpButton(dialog, RunProgramDialog::ID_HELP_BUTTON);
      Text(dialog, RunProgramDialog::ID_PROGRAM)->SetValue(other);
      Text(dialog, RunProgramDialog::ID_PARAMETERS)->SetValue(L"-q ?DN?");
      Text(dialog, RunProgramDialog::ID_TIMEOUT)->SetValue(c.timeoutTyped);
      Check(dialog, RunProgramDialog::ID_STDOUT)->SetValue(true);
      Check(dialog, RunProgramDialog::ID_STDERR)->SetValue(false);
      Press(&dialog, c.button);
    });
    const bool ok = c.button == wxID_OK;
    EXPECT_EQ(action.Edit(frame, EditContext()), ok);
    EXPECT_EQ(action.Program, ok ? other : L"C:\\Tools\\conv.exe");
    EXPECT_EQ(action.Parameters, ok ? L"-q ?DN?" : L"\"?PF?\"");
    EXPECT_EQ(action.Timeout, c.timeoutTaken);
    EXPECT_EQ(action.StdOut, ok);
    EXPECT_EQ(action.StdErr, !ok);
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

// What can never work when a job is printed is refused on OK, with the reason, and the dialog
// stays open: a template the template language cannot read, a path that is not whole, no
// printer, no program or one that does not exist.
TEST_F(DeliveryDialogsTest, ValuesThatCanNeverWorkAreRefusedOnOkWithTheReason) {
  // Each case pairs an edit that must be refused with the exact text of the one box that refusal
  // shows.
  struct Case {
    const char* name;
    std::function<bool()> edit;  // the action's Edit, typing the value in its dialog
    std::wstring box;
  };
  WriteFileOut writeFile;
  RePrint rePrint;
  RunProgramAction runProgram;
  // An existing program keeps the Run Program action valid in every field but the one a case types
  // into, so the Parameters case fails on its template alone.
  std::ofstream(machine.Path("conv.sh")) << "#!/bin/sh\n";
  runProgram.Program = platform::ToWindowsPath(machine.Path("conv.sh"));
  // The null dialog pointer is passed only for its type, which picks the dialog class to drive.
  // The closure holds the action by reference, so every case edits the same three actions and the
  // checks after the loop can see whether any value slipped through.
  const auto typed = [this](auto& action, auto* dialogType, wxWindowID field, const std::wstring& value) {
    using Dialog = std::remove_pointer_t<decltype(dialogType)>;
    return [this, &action, field, value] {
      ThenDrive<Dialog>(answers, [&, field, value](Dialog& dialog) {
        // The cast is to wxTextEntry so that the same step can fill both text controls and the
        // Reprint printer combo.
        dynamic_cast<wxTextEntry*>(dialog.FindWindow(field))->SetValue(value);
        // The OK answer dismisses the refusal box that the following Press opens, and the later
        // Cancel then closes the dialog, so Edit returns false.
        answers.ThenReturn(wxID_OK);
        Press(&dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
        Press(&dialog, wxID_CANCEL);
      });
      return action.Edit(frame, EditContext());
    };
  };
  const Case cases[] = {
      {"unterminated variable", typed(writeFile, (WriteFileDialog*)nullptr, WriteFileDialog::ID_PATH, L"?DN-?XX|pad?"),
       L"The template in the field Path cannot be read:\nVariable not terminated"},
      {"unknown filter", typed(writeFile, (WriteFileDialog*)nullptr, WriteFileDialog::ID_PATH, L"C:\\Out\\?SN|shout?"),
       L"The template in the field Path cannot be read:\nUnexpected filter shout"},
      {"relative path", typed(writeFile, (WriteFileDialog*)nullptr, WriteFileDialog::ID_PATH, L"relative\\out.prn"),
       L"The field Path needs a whole path, one that starts with a drive such as C:\\ or with \\."},
      {"no printer", typed(rePrint, (RePrintDialog*)nullptr, RePrintDialog::ID_PRINTER, L""),
       L"Field Printer is required"},
      {"printer of blanks", typed(rePrint, (RePrintDialog*)nullptr, RePrintDialog::ID_PRINTER, L"   "),
       L"The printer \"   \" named in the field Printer cannot be opened on this machine: The printer name is "
       L"invalid."},
      {"missing printer", typed(rePrint, (RePrintDialog*)nullptr, RePrintDialog::ID_PRINTER, L"NoSuchPrinter"),
       L"The printer \"NoSuchPrinter\" named in the field Printer cannot be opened on this machine: The printer "
       L"name is invalid."},
      {"no program", typed(runProgram, (RunProgramDialog*)nullptr, RunProgramDialog::ID_PROGRAM, L""),
       L"Field Program is required"},
      {"missing program",
       typed(runProgram, (RunProgramDialog*)nullptr, RunProgramDialog::ID_PROGRAM, L"C:\\no\\such\\program"),
       L"The file \"C:\\no\\such\\program\" named in the field Program does not exist."},
      {"parameters", typed(runProgram, (RunProgramDialog*)nullptr, RunProgramDialog::ID_PARAMETERS, L"-q ?DN"),
       L"The template in the field Parameters cannot be read:\nVariable not terminated"},
  };
  // Each refused edit must add exactly one box; the ASSERT stops this case before back() could
  // read a box that came from an earlier case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = answers.Boxes().size();
    EXPECT_FALSE(c.edit());
    ASSERT_EQ(answers.Boxes().size(), before + 1);
    EXPECT_EQ(answers.Boxes().back().text, c.box);
  }
  // The defaults survive every refusal; Write File's default ends in .prn here because no PDF
  // driver is in the context.
  EXPECT_EQ(writeFile.Path, L"C:\\Archive\\?SN?.prn");
  EXPECT_EQ(rePrint.PrinterName, L"Office");
  EXPECT_EQ(runProgram.Program, platform::ToWindowsPath(machine.Path("conv.sh")));
  EXPECT_EQ(answers.Unanswered(), 0);
}

// A program of this machine is picked by Browse as any administrator would pick it: the chooser
// shows it although it has no Windows extension, and the field names it in the Windows form that
// maps back onto the same file, on a machine whose drive C is a folder of its own too.
TEST(RunProgramBrowse, FillsTheProgramWithTheChosenProgramsWindowsPath) {
  ConsoleMachine machine(true);
  ScopedDeliveryEditors editors;
  DialogAnswerer answers;
  auto* frame = new wxFrame(nullptr, wxID_ANY, L"owner");
  const std::string onDriveC = machine.Path("c/bin/convert");
  const std::string elsewhere = machine.Path("tools/convert");
  for (const std::string& program : {onDriveC, elsewhere}) {
    SCOPED_TRACE(program);
    // The full folder chain is created first, because wxFile does not create missing folders for
    // the program it writes.
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(program).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxFile(program, wxFile::write).Write("#!/bin/sh\n");
    RunProgramAction action;
    std::wstring chosen;
    ThenDrive<RunProgramDialog>(answers, [&](RunProgramDialog& dialog) {
      Press(&dialog, RunProgramDialog::ID_BROWSE);
      chosen = static_cast<wxTextCtrl*>(dialog.FindWindow(RunProgramDialog::ID_PROGRAM))->GetValue().ToStdWstring();
    });
    // This answer is queued after the driver above, so it serves the file chooser that Browse
    // opens inside the Run Program dialog.
    answers.Then([&program](wxDialog* dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(dialog);
      EXPECT_NE(files, nullptr);
      if (files == nullptr) return static_cast<int>(wxID_CANCEL);
      // The wildcard alternates description and pattern, so the pattern of filter i sits at item
      // 2i+1; with the first filter shown, index 0 gives item 1.
      const wxArrayString filterParts = wxSplit(files->GetWildcard(), '|');
      const wxString shownPattern = filterParts.Item(2 * files->GetFilterIndex() + 1);
      EXPECT_TRUE(wxMatchWild(shownPattern, L"convert")) << shownPattern;
      // The chooser takes the name only once it has read the folder, as it does for a user.
      const wxString wanted = wxString::FromUTF8(program);
      files->SetPath(wanted);
      // The path is polled rather than read once, since the chooser takes the name only after it
      // has read the folder; without the wait the returned path could still be the old one.
      EXPECT_TRUE(PumpUntil([&] { return files->GetPath() == wanted; })) << files->GetPath();
      return static_cast<int>(wxID_OK);
    });
    // Edit's result is not checked; the test needs only the Program field's value, which the
    // driver read after Browse had returned.
    action.Edit(frame, EditContext());
    std::string mapped;
    // The chosen Windows path must map back onto the very file that was written, for both
    // locations.
    EXPECT_TRUE(platform::MapPath(chosen, mapped)) << platform::WideToUtf8(chosen);
    EXPECT_EQ(mapped, program);
    EXPECT_EQ(chosen.substr(0, 3), program == onDriveC ? L"C:\\" : L"Z:\\");
  }
  EXPECT_EQ(answers.Unanswered(), 0);
  // The frame is made by hand here rather than by a fixture, so it is destroyed by hand too.
  frame->Destroy();
}

}  // namespace
