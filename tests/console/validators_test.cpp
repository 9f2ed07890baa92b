/*
 * Tests the console's validators on controls owned by one frame: text and combo validators moving
 * a value between a control and a bound string, the refusal messages they raise, checks of UNC
 * paths and printer names that depend on the account of an installed service, a file-existence
 * check, and a help button that warns when help cannot open. Message boxes shown through wx are
 * answered and recorded by DialogAnswerer; native ones are recorded by MessageBoxRecorder, on a
 * machine built by TempMachine for the service and file tests.
 */
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include <filesystem>
#include <fstream>
#include <vector>

#include "console/controls/combo_validators.h"
#include "console/controls/file_exists_validator.h"
#include "console/controls/help_button.h"
#include "console/controls/service_reach_validators.h"
#include "console/controls/text_validators.h"
#include "dialog_answerer.h"
#include "platform/files/path_map.h"
#include "platform/services/service.h"
#include "platform/shell/message_box.h"
#include "support/message_box_recorder.h"
#include "support/temp_machine.h"

namespace {

class ValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, L"test"); }
  void TearDown() override { frame->Destroy(); }

  // wx keeps a clone of the validator in the control, so the control's GetValidator is the one to
  // query; the frame owns the control and destroys it in TearDown.
  wxTextCtrl* Text(const wxValidator& validator, const std::wstring& value = L"") {
    return new wxTextCtrl(frame, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0, validator);
  }
  // Read-only is the default; the cut test passes style 0 so that SetValue can put any text in the
  // combo.
  wxComboBox* Combo(const wxValidator& validator, const wxArrayString& items, long style = wxCB_READONLY) {
    return new wxComboBox(frame, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, items, style, validator);
  }

  wxFrame* frame = nullptr;
  DialogAnswerer answers;
};

TEST_F(ValidatorTest, TextValidatorsMoveTheTextBothWays) {
  std::wstring bound = L"smtp.example.com";
  wxTextCtrl* text = Text(NotEmptyValidator(&bound, L"Server"));
  ASSERT_TRUE(text->GetValidator()->TransferToWindow());
  EXPECT_EQ(text->GetValue(), L"smtp.example.com");

  text->SetValue(L"mail.example.com");
  ASSERT_TRUE(text->GetValidator()->TransferFromWindow());
  EXPECT_EQ(bound, L"mail.example.com");
  // Validate gets the frame as parent and passes a filled field without any message box.
  EXPECT_TRUE(text->GetValidator()->Validate(frame));
  EXPECT_TRUE(answers.Boxes().empty());
}

TEST_F(ValidatorTest, NotEmptyValidatorNamesTheRequiredField) {
  std::wstring bound;
  wxTextCtrl* text = Text(NotEmptyValidator(&bound, L"Server"));
  // The refusal box comes up inside Validate, so its answer is queued first.
  answers.ThenReturn(wxID_OK);
  EXPECT_FALSE(text->GetValidator()->Validate(frame));
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Field Server is required");
  EXPECT_EQ(answers.Boxes()[0].caption, L"Message");
}

TEST_F(ValidatorTest, ValidatorWithoutWindowTransfersNothing) {
  std::wstring bound = L"kept";
  TextValidator validator(&bound);
  EXPECT_TRUE(validator.TransferToWindow());
  EXPECT_TRUE(validator.TransferFromWindow());
  EXPECT_EQ(bound, L"kept");
}

TEST_F(ValidatorTest, DriverComboMustHaveASelection) {
  std::wstring bound;
  wxComboBox* empty = Combo(ComboBoxNotEmptyValidator(&bound), wxArrayString());
  // An empty bound string and a combo with no items fail with the driver message.
  answers.ThenReturn(wxID_OK);
  EXPECT_FALSE(empty->GetValidator()->Validate(frame));
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Please select a printer driver to continue");

  wxArrayString drivers;
  drivers.Add(L"Generic Text");
  drivers.Add(L"PDF Maker");
  wxComboBox* combo = Combo(ComboBoxNotEmptyValidator(&bound), drivers);
  combo->SetSelection(1);
  // An empty bound name leaves the combo's own selection.
  ASSERT_TRUE(combo->GetValidator()->TransferToWindow());
  EXPECT_EQ(combo->GetStringSelection(), L"PDF Maker");
  EXPECT_TRUE(combo->GetValidator()->Validate(frame));

  // A non-empty bound name selects the item with that text.
  bound = L"Generic Text";
  ASSERT_TRUE(combo->GetValidator()->TransferToWindow());
  EXPECT_EQ(combo->GetStringSelection(), L"Generic Text");
}

TEST_F(ValidatorTest, ComboTextIsCutTo259Units) {
  std::wstring bound;
  wxComboBox* combo = Combo(ComboBoxValidatorBugFix(&bound), wxArrayString(), 0);
  // 300 units go in and the first 259 come out.
  combo->SetValue(std::wstring(300, L'p'));
  ASSERT_TRUE(combo->GetValidator()->TransferFromWindow());
  EXPECT_EQ(bound, std::wstring(259, L'p'));

  // A character beyond U+FFFF is never cut in half.
  combo->SetValue(std::wstring(258, L'p') + L"\U0001F5A8");
  ASSERT_TRUE(combo->GetValidator()->TransferFromWindow());
  EXPECT_EQ(bound, std::wstring(258, L'p'));
}

class MachineValidatorTest : public ValidatorTest {
 protected:
  // Registers the routing service under the account.
  static void InstallService(const wchar_t* account) {
    // The service is created demand-start with the given account as its start name; that account
    // decides which paths the validators accept.
    const platform::SC_HANDLE manager = platform::OpenSCManagerW(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS);
    const platform::SC_HANDLE service = platform::CreateServiceW(
        manager, L"Velloran", L"Velloran", platform::SERVICE_ALL_ACCESS, platform::SERVICE_WIN32_OWN_PROCESS,
        platform::SERVICE_DEMAND_START, platform::SERVICE_ERROR_NORMAL, L"C:\\velloran-service", account, nullptr);
    ASSERT_NE(service, nullptr);
    platform::CloseServiceHandle(service);
    platform::CloseServiceHandle(manager);
  }

  // Each call builds a new text control holding the value and returns whether its validator
  // accepts it.
  bool Check(const wxValidator& validator, const std::wstring& value) {
    return Text(validator, value)->GetValidator()->Validate(frame);
  }

  TempMachine machine;
  MessageBoxRecorder native;
  std::wstring bound;
};

TEST_F(MachineValidatorTest, NetworkPathsPassUnlessTheServiceRunsAsLocalSystem) {
  EXPECT_TRUE(Check(FilePathValidator(&bound), L"\\\\srv\\share\\a.prn"));  // no service installed
  InstallService(L"LocalSystem");
  // Under LocalSystem, local file paths and plain printer names still pass without any message.
  EXPECT_TRUE(Check(FilePathValidator(&bound), L"C:\\Output\\?DN?.prn"));
  EXPECT_TRUE(Check(LocalPrinterValidator(&bound), L"Office"));
  EXPECT_TRUE(native.boxes.empty());

  // Each UNC refusal records one native exclamation box, the first naming a network share and the
  // second a network printer; only the opening of each text is compared.
  EXPECT_FALSE(Check(FilePathValidator(&bound), L"\\\\srv\\share\\a.prn"));
  EXPECT_FALSE(Check(LocalPrinterValidator(&bound), L"\\\\srv\\Office"));
  ASSERT_EQ(native.boxes.size(), 2u);
  EXPECT_EQ(native.boxes[0].text.substr(0, 51), L"You have entered a UNC path to a network share but ");
  EXPECT_EQ(native.boxes[1].text.substr(0, 53), L"You have entered a UNC path to a network printer but ");
  EXPECT_EQ(native.boxes[1].caption, L"Velloran");
  EXPECT_EQ(native.boxes[1].type, platform::MB_ICONEXCLAMATION);
}

TEST_F(MachineValidatorTest, AnotherServiceAccountReachesTheNetwork) {
  // An account written as .\LocalSystem is not taken as LocalSystem, so a UNC path passes.
  InstallService(L".\\LocalSystem");
  EXPECT_TRUE(Check(FilePathValidator(&bound), L"\\\\srv\\share\\a.prn"));
}

TEST_F(MachineValidatorTest, FileMustExistAndIsTakenOnlyThen) {
  const std::string folder = machine.Path("raw");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/job.prn") << "data";
  const std::wstring file = platform::ToWindowsPath(folder + "/job.prn");

  // A folder and a missing file are both refused with "File does not exist." and leave bound
  // empty; only an existing file is copied into bound, by Validate itself.
  EXPECT_FALSE(Check(FileExistsValidator(&bound), platform::ToWindowsPath(folder)));
  EXPECT_FALSE(Check(FileExistsValidator(&bound), file + L".missing"));
  EXPECT_EQ(bound, L"");
  ASSERT_EQ(native.boxes.size(), 2u);
  EXPECT_EQ(native.boxes[0].text, L"File does not exist.");

  EXPECT_TRUE(Check(FileExistsValidator(&bound), file));
  EXPECT_EQ(bound, file);
}

TEST_F(MachineValidatorTest, HelpThatCannotOpenIsAWarning) {
  // The click is a wxEVT_BUTTON with the button's id sent through its own handler; help cannot
  // open on this machine, so a native exclamation box is recorded.
  auto* help = new HelpButton(frame, 10053, 110);
  EXPECT_EQ(help->GetLabel(), L"&Help");
  wxCommandEvent click(wxEVT_BUTTON, 10053);
  click.SetEventObject(help);
  help->GetEventHandler()->ProcessEvent(click);
  ASSERT_EQ(native.boxes.size(), 1u);
  EXPECT_EQ(native.boxes[0].text, L"Problem launching help file (help.cpp-21)");
  EXPECT_EQ(native.boxes[0].type, platform::MB_ICONEXCLAMATION);
}

}  // namespace
