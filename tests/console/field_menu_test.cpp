/*
 * Checks the field menu's labels and the code taken from them, and that the insert-field button
 * writes a code over its target text control's selection.
 */
#include "console/controls/field_menu.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "console/controls/insert_field_button.h"

namespace {

TEST(FieldMenuTest, ItemsReadCaptionAndCodeAndYieldTheCode) {
  FieldMenu menu;
  ASSERT_EQ(menu.GetMenuItemCount(), 26u);
  EXPECT_EQ(menu.GetLabel(1), L"Job Identifier (?ID?)");
  EXPECT_EQ(menu.GetLabel(8), L"Document Name [no folders and no extension] (?DY?)");
  EXPECT_EQ(menu.GetLabel(26), L"Paper Size (?PS?)");
  // CodeOfLabel gives the code in a label's trailing parentheses, so item 8's bracketed note does
  // not change its code.
  EXPECT_EQ(FieldMenu::CodeOfLabel(menu.GetLabel(22).ToStdWstring()), L"?WD?");
  EXPECT_EQ(FieldMenu::CodeOfLabel(menu.GetLabel(8).ToStdWstring()), L"?DY?");
}

TEST(FieldMenuTest, InsertFieldButtonReplacesTheTargetsSelection) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, L"test");
  auto* text = new wxTextCtrl(frame, 10001, L"abcXYZ");
  auto* button = new InsertFieldButton(frame, 10048, 10001);
  EXPECT_EQ(button->GetLabel(), L"Insert Field");

  // Selecting 3 to 6 covers "XYZ", so inserting ?WD? replaces it and leaves "abc?WD?".
  text->SetSelection(3, 6);
  button->InsertCode(L"?WD?");
  EXPECT_EQ(text->GetValue(), L"abc?WD?");

  // A button made before its target, or for another id, finds none and writes nothing.
  auto* orphan = new InsertFieldButton(frame, wxID_ANY, 4242);
  orphan->InsertCode(L"?ID?");
  EXPECT_EQ(text->GetValue(), L"abc?WD?");
  // Destroying the frame also deletes the text control and both buttons it owns.
  frame->Destroy();
}

}  // namespace
