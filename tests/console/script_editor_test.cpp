// The script editor opened through the Script action's Edit: it checks the script on OK and
// stays open with the engine's message when it does not parse, runs it on a job filled from
// the sample values, edits those values, follows the language in its colouring, and opens
// where it was last closed.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toolbar.h>

#include <memory>

#include "base/registry.h"
#include "console/actions/action_catalogue.h"
#include "console/scripts/code_editor.h"
#include "console/scripts/editor_placement.h"
#include "console/scripts/script_editor.h"
#include "console/scripts/script_editor_dialog.h"
#include "console/scripts/script_fields_editor.h"
#include "console/scripts/scripteditordialogcontroller.h"
#include "engine/actions/action_editor.h"
#include "engine/scripting/script.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"
#include "support/temp_machine.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// Builds a tool event with the given id and hands it to the dialog's own handler, so the dialog
// reacts at once, as it would to a toolbar click, without the toolbar being involved.
void ClickTool(ScriptEditorDialog& dialog, int tool) {
  wxCommandEvent click(wxEVT_TOOL, tool);
  dialog.GetEventHandler()->ProcessEvent(click);
}

// Takes a disabled Run tool to mean a run is in progress; the tests rely on the dialog disabling
// that tool for as long as a script runs and enabling it again when the script ends.
bool IsRunning(ScriptEditorDialog& dialog) { return !dialog.toolbar->GetToolEnabled(ScriptEditorDialog::ID_RUN_TOOL); }

// Run, as the user clicks it, and the wait until the script has ended (the editor runs it beside
// the window).
void RunToEnd(ScriptEditorDialog& dialog) {
  ClickTool(dialog, ScriptEditorDialog::ID_RUN_TOOL);
  // The 30-second wait is longer than the 10 seconds after which the editor stops a script that
  // does not end, so even an endless script lets this wait succeed.
  EXPECT_TRUE(PumpUntil([&dialog] { return !IsRunning(dialog); }, std::chrono::seconds(30))) << "the run did not end";
}

// As the user chooses a language: the choice, then the combo's text event.
void ChooseLanguage(ScriptEditorDialog& dialog, const wxString& language) {
  // Setting the selection from code raises no event, so the text event is built and sent by hand,
  // with the combo as its source, just as a user's choice would produce it.
  dialog.languageCombo->SetStringSelection(language);
  wxCommandEvent changed(wxEVT_TEXT, ScriptEditorDialog::ID_LANGUAGE);
  changed.SetEventObject(dialog.languageCombo);
  dialog.languageCombo->GetEventHandler()->ProcessEvent(changed);
}

// Turns wide text into UTF-8 so that gtest can print it in failure messages.
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

// Each test gets its own temporary machine, an answerer that drives the dialogs queued with
// ThenDrive, a recorder of message boxes, an owner frame and a fresh Script action.
class ScriptEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the editor that Script::Edit opens; TearDown installs null for the same class tag,
    // so later tests find no editor left over.
    InstallScriptEditor();
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
  }
  void TearDown() override {
    InstallActionEditor(Script().GetClassTag(), nullptr);
    // Destroy is used instead of delete, so wxWidgets removes the top-level frame once pending
    // events are done with it.
    frame->Destroy();
  }

  // Opens the editor modally over the frame and returns true only when it was closed with OK;
  // whatever was queued with ThenDrive before the call drives the dialog while it is open.
  bool Edit() { return script.Edit(frame, EditContext()); }

  TempMachine machine;
  DialogAnswerer answers;
  MessageBoxRecorder boxes;
  wxFrame* frame = nullptr;
  Script script;
};

// Each Script prototype in the catalogue must give an empty reason from WhyActionCannotBeAdded;
// found makes the test fail if the catalogue holds no Script at all.
TEST_F(ScriptEditorTest, TheCatalogueOffersScriptsAsAddable) {
  bool found = false;
  for (const auto& prototype : BuildActionCatalogue().children) {
    if (dynamic_cast<Script*>(prototype.get()) == nullptr) continue;
    found = true;
    EXPECT_EQ(Narrow(WhyActionCannotBeAdded(*prototype)), "");
  }
  EXPECT_TRUE(found);
}

TEST_F(ScriptEditorTest, OpensOnTheActionAndTakesItBackOnlyOnOk) {
  // Cancel runs first, then OK, on the same action; Code and Language are reset at the start of
  // each pass, so both passes begin from the same values.
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    script.Code = L"alert(1);";
    script.Language = L"jscript";
    ThenDrive<ScriptEditorDialog>(answers, [button](ScriptEditorDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Script Action Editor");
      EXPECT_EQ(dialog.editor->GetText(), L"alert(1);");
      EXPECT_EQ(dialog.languageCombo->GetStringSelection(), L"JScript") << "chosen without regard to case";
      EXPECT_EQ(dialog.FindWindow(ScriptEditorDialog::ID_EDITOR), dialog.editor);
      ASSERT_NE(dialog.FindWindow(ScriptEditorDialog::ID_HELP_BUTTON), nullptr);
      dialog.editor->SetText(L"alert(2);");
      Press(&dialog, button);
    });
    EXPECT_EQ(Edit(), button == wxID_OK);
    EXPECT_EQ(script.Code, button == wxID_OK ? L"alert(2);" : L"alert(1);");
    // On OK the language is stored as the combo spells it ("JScript"), not as it was given
    // ("jscript").
    EXPECT_EQ(script.Language, button == wxID_OK ? L"JScript" : L"jscript");
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptEditorTest, OkWithABrokenScriptStaysOpenWithTheEnginesMessage) {
  script.Code = L"a = 1\nb = 2\nc = )\n";
  ThenDrive<ScriptEditorDialog>(answers, [this](ScriptEditorDialog& dialog) {
    Press(&dialog, wxID_OK);
    // A failing OK keeps the dialog modal and shows a single box; the corrected text then closes
    // it with OK.
    EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Error at line 3 column 5\nExpected expression");
    EXPECT_EQ(boxes.boxes[0].caption, L"Velloran Script Editor");
    EXPECT_EQ(boxes.boxes[0].type, platform::MB_ICONEXCLAMATION);
    dialog.editor->SetText(L"a = 1\nb = 2\nc = 3\n");
    Press(&dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_TRUE(Edit());
  EXPECT_EQ(script.Code, L"a = 1\nb = 2\nc = 3\n");
  // The successful OK shows no second box.
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(ScriptEditorTest, WithoutAKnownLanguageNothingIsChecked) {
  script.Code = L"this is ) no script";
  // The combo does not offer this name, so nothing is selected, OK checks nothing (not even text
  // that is no script), and the language is stored empty.
  script.Language = L"PerlScript";
  ThenDrive<ScriptEditorDialog>(answers, [](ScriptEditorDialog& dialog) {
    EXPECT_EQ(dialog.languageCombo->GetSelection(), wxNOT_FOUND);
    Press(&dialog, wxID_OK);
  });
  EXPECT_TRUE(Edit());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(script.Language, L"") << "as stored when no language is chosen";
}

TEST_F(ScriptEditorTest, RunShowsTheScriptsBoxesOnAJobFilledFromTheSampleValues) {
  // The script reads the sample values as names a script can use; the expected box holds the
  // sample document name, 1 copy, the sample printer name and the ID 456, and its caption shows
  // that VBScript is the language used.
  script.Code = L"MsgBox Document & \" \" & Copies & \" \" & JobInfo.PrinterName & \" \" & ID";
  ThenDrive<ScriptEditorDialog>(answers, [this](ScriptEditorDialog& dialog) {
    RunToEnd(dialog);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Test Print 1 HP LaserJet 3Si 456");
    EXPECT_EQ(boxes.boxes[0].caption, L"VBScript");

    dialog.editor->SetText(L"x = 0\nx = 1 / x");
    RunToEnd(dialog);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, L"Script error");
    EXPECT_EQ(boxes.boxes[1].text,
              L"Script runtime error in line: 2 column: 1\r\nVBScript runtime error\r\nDivision by zero\r\n");

    // The language chosen through the combo's event applies to the next run, so this script runs
    // as JScript and shows the sample data type and print file path.
    ChooseLanguage(dialog, L"JScript");
    dialog.editor->SetText(L"alert(DataType + ' ' + PrintFilePath);");
    RunToEnd(dialog);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text, L"RAW C:\\Archive\\1.prn");
    Press(&dialog, wxID_CANCEL);
  });
  // Cancel discards every text typed in the editor, so the action still holds the first script.
  EXPECT_FALSE(Edit());
  EXPECT_EQ(script.Code, L"MsgBox Document & \" \" & Copies & \" \" & JobInfo.PrinterName & \" \" & ID");
}

TEST_F(ScriptEditorTest, RunStopsAScriptThatDoesNotEnd) {
  // A loop with no exit: the run is stopped after 10 seconds and reported in a "Script error" box.
  script.Code = L"Do\nLoop";
  ThenDrive<ScriptEditorDialog>(answers, [this](ScriptEditorDialog& dialog) {
    RunToEnd(dialog);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Script error");
    EXPECT_NE(boxes.boxes[0].text.find(L"The script did not end within 10 seconds and was stopped"), std::wstring::npos)
        << Narrow(boxes.boxes[0].text);
  });
  EXPECT_FALSE(Edit());
}

TEST_F(ScriptEditorTest, TheWindowKeepsPaintingWhileAScriptRunsAndShowsItsBoxesOnTheMainThread) {
  // The script runs for three seconds (less when the clock passes midnight), then shows a box.
  script.Code = L"t = Timer\nDo While Timer >= t And Timer - t < 3\nLoop\nMsgBox \"done\"";
  std::vector<bool> onMainThread;
  // While this test runs, the hook takes the place of the recorder: it notes whether each box
  // comes from the main thread and answers OK. The previous hook is put back at the end.
  const auto previous =
      platform::SetMessageBoxHook([&onMainThread](platform::HWND, const std::wstring&, const std::wstring&, unsigned) {
        onMainThread.push_back(wxIsMainThread());
        return platform::IDOK;
      });
  ThenDrive<ScriptEditorDialog>(answers, [&onMainThread](ScriptEditorDialog& dialog) {
    int paints = 0;
    // Counts paints; Skip lets the dialog's own paint handling still run.
    dialog.Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
      ++paints;
      event.Skip();
    });
    ClickTool(dialog, ScriptEditorDialog::ID_RUN_TOOL);
    // Run is already disabled when the click returns, so the click does not wait for the script.
    EXPECT_TRUE(IsRunning(dialog));
    EXPECT_EQ(dialog.GetTitle(), L"Script Action Editor - running the script");
    dialog.Refresh();
    EXPECT_TRUE(PumpUntil([&paints] { return paints > 0; })) << "the window did not paint";
    // A paint arriving while the run is still going shows that the event loop keeps working during
    // a run.
    EXPECT_TRUE(IsRunning(dialog)) << "the window painted while the script ran";
    // Closing waits for the script.
    Press(&dialog, wxID_CANCEL);
    // The first Cancel does not close the dialog while the script runs; once the run ends and the
    // title is back, a second Cancel closes it.
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_TRUE(PumpUntil([&dialog] { return !IsRunning(dialog); }, std::chrono::seconds(30)));
    EXPECT_EQ(dialog.GetTitle(), L"Script Action Editor");
    ASSERT_EQ(onMainThread.size(), 1u);
    EXPECT_TRUE(onMainThread[0]) << "the script's box was shown on the main thread";
    Press(&dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_FALSE(Edit());
  platform::SetMessageBoxHook(previous);
}

TEST_F(ScriptEditorTest, FieldsEditsTheSampleValuesThatReachTheActionOnlyOnOk) {
  // Copies is set to 7 beforehand so that the fields editor can be seen to show the action's value
  // rather than a sample default.
  script.fields.Copies = 7;
  script.Code = L"MsgBox Document & \" \" & Copies";
  // Cancel on the main dialog runs first, then OK. In both passes the run uses the values edited
  // in the fields editor, but they reach script.fields only on OK.
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    // Cleared on each pass, so the box count below covers only this pass's run.
    boxes.boxes.clear();
    ThenDrive<ScriptEditorDialog>(answers, [this, button](ScriptEditorDialog& dialog) {
      // Cancel in the fields editor keeps the values.
      ThenDrive<ScriptFieldsEditor>(answers, [](ScriptFieldsEditor& fields) { Press(&fields, wxID_CANCEL); });
      ClickTool(dialog, ScriptEditorDialog::ID_FIELDS_TOOL);
      ThenDrive<ScriptFieldsEditor>(answers, [](ScriptFieldsEditor& fields) {
        EXPECT_EQ(fields.GetTitle(), L"Script Fields Editor");
        EXPECT_EQ(fields.grid->GetPropertyValueAsInt(L"Copies"), 7);
        EXPECT_EQ(fields.grid->GetPropertyValueAsString(L"PrintFilePath"), L"C:\\Archive\\1.prn");
        // Each row shows the name a script uses for it.
        EXPECT_EQ(fields.grid->GetProperty(L"Document Name")->GetCell(2).GetText(), L"JobInfo.Document");
        EXPECT_EQ(fields.grid->GetProperty(L"Printer Name")->GetCell(2).GetText(), L"JobInfo.PrinterName");
        fields.grid->SetPropertyValue(L"Document Name", wxString(L"Edited"));
        fields.grid->SetPropertyValue(L"Copies", 3L);
        Press(&fields, wxID_OK);
      });
      ClickTool(dialog, ScriptEditorDialog::ID_FIELDS_TOOL);
      RunToEnd(dialog);
      Press(&dialog, button);
    });
    // The result of Edit is not checked; the box and the fields below tell whether the edits
    // arrived.
    Edit();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // "Edited 3" shows that the run read the document name and the copy count as edited.
    EXPECT_EQ(boxes.boxes[0].text, L"Edited 3") << "the run used the edited values";
    EXPECT_EQ(script.fields.DocumentName, button == wxID_OK ? L"Edited" : L"Test Print");
    EXPECT_EQ(script.fields.Copies, button == wxID_OK ? 3 : 7);
  }
}

TEST_F(ScriptEditorTest, PositionAndSizeComeBackAtTheNextOpening) {
  wxRect firstOpening;
  ThenDrive<ScriptEditorDialog>(answers, [&firstOpening](ScriptEditorDialog& dialog) {
    firstOpening = dialog.GetRect();
    // The rectangle is saved as edges, so right = 120 + 760 = 880 and bottom = 80 + 560 = 640.
    dialog.SetSize(120, 80, 760, 560);
    Press(&dialog, wxID_OK);
  });
  EXPECT_TRUE(Edit());
  EXPECT_EQ(GetRegistryDword(L"SavedScriptEditorDialogRectLeft"), 120u);
  EXPECT_EQ(GetRegistryDword(L"SavedScriptEditorDialogRectTop"), 80u);
  EXPECT_EQ(GetRegistryDword(L"SavedScriptEditorDialogRectRight"), 880u);
  EXPECT_EQ(GetRegistryDword(L"SavedScriptEditorDialogRectBottom"), 640u);

  ThenDrive<ScriptEditorDialog>(answers, [](ScriptEditorDialog& dialog) {
    // The next opening uses the saved rectangle exactly.
    EXPECT_EQ(dialog.GetRect(), wxRect(120, 80, 760, 560));
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(Edit());

  // A rectangle that would lie off the screen is not applied: the dialog opens where it first did.
  SetRegistryDword(L"SavedScriptEditorDialogRectLeft", 50000);
  SetRegistryDword(L"SavedScriptEditorDialogRectRight", 50760);
  ThenDrive<ScriptEditorDialog>(answers, [firstOpening](ScriptEditorDialog& dialog) {
    EXPECT_EQ(dialog.GetRect(), firstOpening);
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(Edit());
}

// Each case gives a saved placement, the screen's width and height, and the choice expected. Going
// by the case names, the last two placement values are the left and right edges: in "half on the
// screen", 1820 to 2020 spans 200 pixels, 100 of them inside a width of 1920, and that half is
// enough to apply. 0xFFFFFFFBu is -5 read as unsigned. A kMaximised first value gives Maximise
// whatever the rest holds, and a screen width of zero always keeps the default.
TEST(EditorPlacement, AppliesOnlyARectangleThatMostlyFitsTheScreen) {
  const struct {
    const char* name;
    EditorPlacement saved;
    std::uint32_t width;
    std::uint32_t height;
    PlacementChoice choice;
  } cases[] = {
      {"fits", {50, 650, 100, 900}, 1920, 1080, PlacementChoice::Apply},
      {"mostly right of the screen", {50, 650, 1800, 2600}, 1920, 1080, PlacementChoice::Keep},
      {"half on the screen", {0, 100, 1820, 2020}, 1920, 1080, PlacementChoice::Apply},
      {"starts below the screen", {1080, 1200, 0, 100}, 1920, 1080, PlacementChoice::Keep},
      {"negative left edge", {10, 100, 0xFFFFFFFBu, 100}, 1920, 1080, PlacementChoice::Keep},
      {"closed maximised", {kMaximised, 0, 0, 0}, 1920, 1080, PlacementChoice::Maximise},
      {"no screen size", {50, 650, 100, 900}, 0, 1080, PlacementChoice::Keep},
      {"right before left does not wrap into a small area", {0, 100, 1000, 10}, 1920, 1080, PlacementChoice::Keep},
      {"empty rectangle", {0, 0, 0, 0}, 1920, 1080, PlacementChoice::Keep},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoosePlacement(c.saved, c.width, c.height), c.choice) << c.name;
  }
}

TEST_F(ScriptEditorTest, TheColouringFollowsTheChosenLanguage) {
  // Building the controller directly gives access to the dialog without showing it modally, so its
  // editor's settings can be read as they are when it opens.
  ScriptEditorDialogController controller(frame);
  ScriptEditorDialog& dialog = controller.GetDialog();
  CodeEditor& editor = *dialog.editor;
  // The editor opens with the VBScript lexer, a tab width of 4, line numbers in a 30-pixel margin
  // 0 and margin 1 hidden.
  EXPECT_EQ(editor.GetLexer(), wxSTC_LEX_VBSCRIPT);
  EXPECT_EQ(editor.GetTabWidth(), 4);
  EXPECT_EQ(editor.GetMarginType(0), wxSTC_MARGIN_NUMBER);
  EXPECT_EQ(editor.GetMarginWidth(0), 30);
  EXPECT_EQ(editor.GetMarginWidth(1), 0);
  EXPECT_EQ(editor.StyleGetForeground(1), wxColour(35, 124, 8));
  EXPECT_EQ(editor.StyleGetForeground(3), wxColour(L"Orange"));
  EXPECT_EQ(editor.StyleGetForeground(4), wxColour(L"Blue"));
  EXPECT_EQ(editor.StyleGetForeground(8), wxColour(L"Black"));

  // Choosing in the program raises no event: the colouring stays.
  controller.SetLanguage(L"JScript");
  EXPECT_EQ(editor.GetLexer(), wxSTC_LEX_VBSCRIPT);
  // Only the combo's event switches the lexer, here to the one for JScript, and style 4 stays blue
  // under either lexer.
  ChooseLanguage(dialog, L"JScript");
  EXPECT_EQ(editor.GetLexer(), wxSTC_LEX_ESCRIPT);
  EXPECT_EQ(editor.StyleGetForeground(4), wxColour(L"Blue"));
  ChooseLanguage(dialog, L"VBScript");
  EXPECT_EQ(editor.GetLexer(), wxSTC_LEX_VBSCRIPT);
}

}  // namespace
