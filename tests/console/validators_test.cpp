#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include "console/controls/combo_validators.h"
#include "console/controls/text_validators.h"
#include "dialog_answerer.h"

namespace {

class ValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, L"test"); }
  void TearDown() override { frame->Destroy(); }

  wxTextCtrl* Text(const wxValidator& validator, const std::wstring& value = L"") {
    return new wxTextCtrl(frame, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0, validator);
  }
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
  EXPECT_TRUE(text->GetValidator()->Validate(frame));
  EXPECT_TRUE(answers.Boxes().empty());
}

TEST_F(ValidatorTest, NotEmptyValidatorNamesTheRequiredField) {
  std::wstring bound;
  wxTextCtrl* text = Text(NotEmptyValidator(&bound, L"Server"));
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

  bound = L"Generic Text";
  ASSERT_TRUE(combo->GetValidator()->TransferToWindow());
  EXPECT_EQ(combo->GetStringSelection(), L"Generic Text");
}

TEST_F(ValidatorTest, ComboTextIsCutTo259Units) {
  std::wstring bound;
  wxComboBox* combo = Combo(ComboBoxValidatorBugFix(&bound), wxArrayString(), 0);
  combo->SetValue(std::wstring(300, L'p'));
  ASSERT_TRUE(combo->GetValidator()->TransferFromWindow());
  EXPECT_EQ(bound, std::wstring(259, L'p'));

  // A character beyond U+FFFF is never cut in half.
  combo->SetValue(std::wstring(258, L'p') + L"\U0001F5A8");
  ASSERT_TRUE(combo->GetValidator()->TransferFromWindow());
  EXPECT_EQ(bound, std::wstring(258, L'p'));
}

}  // namespace
