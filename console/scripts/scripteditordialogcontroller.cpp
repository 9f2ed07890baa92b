/*
 * Handles the script editor's events from the front of its handler stack; events it skips go on to
 * the dialog's own handlers. OK, Cancel, Close and Run are held back whenever run_ is set. A run's
 * end comes back through OnRunEnded on the main thread, which clears run_ and restores the window.
 * The window's rectangle is written to four values of the product key on OK, and it is read back
 * through ChoosePlacement when the dialog initialises.
 */
#include "console/scripts/scripteditordialogcontroller.h"

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/toolbar.h>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/registry_key.h"
#include "console/scripts/code_editor.h"
#include "console/scripts/editor_placement.h"
#include "console/scripts/test_fields_editor.h"
#include "platform/shell/message_box.h"

using platform::DWORD;
using platform::LONG;

namespace {

constexpr wchar_t kSource[] = L"scripteditordialogcontroller.cpp";
constexpr const wchar_t* kTop = L"SavedScriptEditorDialogRectTop";
constexpr const wchar_t* kBottom = L"SavedScriptEditorDialogRectBottom";
constexpr const wchar_t* kLeft = L"SavedScriptEditorDialogRectLeft";
constexpr const wchar_t* kRight = L"SavedScriptEditorDialogRectRight";
constexpr const wchar_t* kTitle = L"Script Action Editor";
constexpr const wchar_t* kRunningTitle = L"Script Action Editor - running the script";

// The product key open for reading and writing, made with its maker key when missing; the
// lines name the key that could not be made.
class OpenProductKey {
 public:
  OpenProductKey(unsigned makerLine, unsigned productLine) {
    ProductKeyStep failed{};
    // CreateProductKey returns zero on success. On failure, failed tells whether the maker key or
    // the product key could not be made, and that picks the line given to the exception.
    if (const LONG result = CreateProductKey(key_, failed)) {
      throw Win32Exception(static_cast<DWORD>(result), failed == ProductKeyStep::kMaker ? makerLine : productLine,
                           kSource);
    }
  }

  // Unlike the product key's other readers, a value that is missing or of another type fails.
  DWORD Read(const wchar_t* name) const {
    DWORD value = 0;
    const LONG result = ReadRegistryDword(key_.Get(), name, value);
    // Any result other than success throws, so RestoreRectangle stops at the first value that is
    // missing.
    if (result != platform::ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), 234, kSource);
    return value;
  }

  void Write(const wchar_t* name, DWORD value, unsigned line) const {
    const LONG result = WriteRegistryDword(key_.Get(), name, value);
    if (result != platform::ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), line, kSource);
  }

 private:
  RegistryKey key_;
};

}  // namespace

wxBEGIN_EVENT_TABLE(ScriptEditorDialogController, wxEvtHandler)
  EVT_BUTTON(wxID_OK, ScriptEditorDialogController::OnOkClick)
  EVT_BUTTON(wxID_CANCEL, ScriptEditorDialogController::OnCancelClick)
  EVT_CLOSE(ScriptEditorDialogController::OnClose)
  EVT_TOOL(ScriptEditorDialog::ID_RUN_TOOL, ScriptEditorDialogController::OnToolRunScriptClick)
  EVT_TOOL(ScriptEditorDialog::ID_FIELDS_TOOL, ScriptEditorDialogController::OnToolFieldsClick)
  EVT_INIT_DIALOG(ScriptEditorDialogController::OnInitDialog)
  EVT_TEXT(ScriptEditorDialog::ID_LANGUAGE, ScriptEditorDialogController::OnLanguageChanged)
wxEND_EVENT_TABLE()

ScriptEditorDialogController::ScriptEditorDialogController(wxWindow* parent)
    : dialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                 wxCLIP_CHILDREN) {
  // The controller becomes the dialog's first event handler, so its table sees each dialog event
  // before the dialog does. The destructor pops it with false, so the stack does not delete the
  // controller.
  dialog.PushEventHandler(this);
}

ScriptEditorDialogController::~ScriptEditorDialogController() { dialog.PopEventHandler(false); }

void ScriptEditorDialogController::SetCode(const std::wstring& code) {
  dialog.code = code;
  // The editor is filled here directly because the dialog's own transfer to its controls never
  // runs. Code is kept in step so that it holds the script until OK takes the editor's text into
  // it.
  dialog.editor->SetText(code);
}

void ScriptEditorDialogController::SetLanguage(const std::wstring& language) {
  wxComboBox& combo = *dialog.languageCombo;
  // The first item that matches wins; for example "vbscript" selects "VBScript".
  for (unsigned i = 0; i < combo.GetCount(); ++i) {
    if (combo.GetString(i).IsSameAs(language, false)) {
      combo.SetSelection(static_cast<int>(i));
      return;
    }
  }
}

std::wstring ScriptEditorDialogController::GetLanguage() const {
  // Read from the combo, not from the dialog's language string, which is filled only on OK, so Run
  // and the recolouring see the current choice.
  return dialog.languageCombo->GetStringSelection().ToStdWstring();
}

// The controls were filled by SetCode and SetLanguage: the dialog's own transfer to them must
// not run, so the event goes no further.
void ScriptEditorDialogController::OnInitDialog(wxInitDialogEvent&) { RestoreRectangle(); }

void ScriptEditorDialogController::RestoreRectangle() {
  try {
    const OpenProductKey key(156, 161);
    EditorPlacement saved;
    // All four values are read before any is used. After a maximised save only the top was
    // written, so the other three come from the last normal save; if there was none, the first
    // missing value throws and the dialog keeps its place.
    saved.top = key.Read(kTop);
    saved.bottom = key.Read(kBottom);
    saved.left = key.Read(kLeft);
    saved.right = key.Read(kRight);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // Example on a 1920 by 1080 first display: top 100, bottom 700, left 200 and right 1000 give
    // room 980 × 1720 = 1,685,600, which is at least half the area, 800 × 600 / 2 = 240,000, so
    // the rectangle is applied.
    switch (
        ChoosePlacement(saved, static_cast<std::uint32_t>(screen.width), static_cast<std::uint32_t>(screen.height))) {
      case PlacementChoice::Maximise:
        dialog.Maximize();
        break;
      case PlacementChoice::Apply:
        // The saved edges become a position and size again: 800 wide and 600 high at (200, 100) in
        // the example above.
        dialog.SetSize(static_cast<int>(saved.left), static_cast<int>(saved.top),
                       static_cast<int>(saved.right - saved.left), static_cast<int>(saved.bottom - saved.top));
        break;
      case PlacementChoice::Keep:
        break;
    }
  } catch (const Exception&) {
    // No rectangle yet, or none that can be read: the dialog stays centred.
  }
}

void ScriptEditorDialogController::SaveRectangle() {
  // A minimised window writes nothing, so the rectangle from an earlier OK stays.
  if (dialog.IsIconized()) return;
  if (dialog.IsMaximized()) {
    const OpenProductKey key(132, 137);
    // Only the top is written, as the kMaximised mark; the other three keep the last normal
    // rectangle, which RestoreRectangle still reads.
    key.Write(kTop, kMaximised, 143);
    return;
  }
  const wxRect rectangle = dialog.GetRect();
  const OpenProductKey key(111, 116);
  // Bottom and right are stored as edges, not sizes: an 800 by 600 window at (200, 100) writes top
  // 100, bottom 700, left 200 and right 1000.
  key.Write(kTop, static_cast<DWORD>(rectangle.GetTop()), 244);
  key.Write(kBottom, static_cast<DWORD>(rectangle.GetTop() + rectangle.GetHeight()), 244);
  key.Write(kLeft, static_cast<DWORD>(rectangle.GetLeft()), 244);
  key.Write(kRight, static_cast<DWORD>(rectangle.GetLeft() + rectangle.GetWidth()), 244);
}

void ScriptEditorDialogController::OnOkClick(wxCommandEvent&) {
  if (run_) return;
  // Validate parses the script, and on failure it shows the error and keeps the dialog open. Only
  // after it passes does the transfer fill the dialog's code and language, so a rejected script
  // leaves them as they were.
  if (!dialog.Validate() || !dialog.TransferDataFromWindow()) return;
  try {
    SaveRectangle();
  } catch (const Exception& error) {
    // The script was accepted; only where the editor opens next time is lost.
    Log::Instance().Error(error.GetMessage(), false, nullptr);
  }
  // The event is not skipped, so the dialog's own OK handling never runs and the controller ends
  // the dialog itself. A modal dialog ends with wxID_OK; a modeless one is hidden with that return
  // code.
  if (dialog.IsModal()) {
    dialog.EndModal(wxID_OK);
  } else {
    dialog.SetReturnCode(wxID_OK);
    dialog.Hide();
  }
}

void ScriptEditorDialogController::OnToolRunScriptClick(wxCommandEvent&) { RunScript(); }

void ScriptEditorDialogController::OnCancelClick(wxCommandEvent& event) {
  // Skipping hands the click to the dialog's own Cancel handling; during a run the click is
  // swallowed.
  if (!run_) event.Skip();
}

void ScriptEditorDialogController::OnClose(wxCloseEvent& event) {
  // A close that cannot be vetoed goes on even while a script runs.
  if (run_ && event.CanVeto()) {
    event.Veto();
    return;
  }
  event.Skip();
}

void ScriptEditorDialogController::RunScript() {
  if (run_) return;
  ShowRunning(true);
  // The editor's current text runs, not the dialog's code, which changes only on OK. The callback
  // reaches this controller only while run_ holds the run, because destroying run_ marks the run
  // abandoned before it joins the thread.
  run_ = std::make_unique<ScriptRunThread>(dialog.editor->GetText().ToStdWstring(), GetLanguage(), fields, &dialog,
                                           [this](const std::wstring& failure) { OnRunEnded(failure); });
}

void ScriptEditorDialogController::OnRunEnded(const std::wstring& failure) {
  // Runs on the main thread. Resetting run_ joins the run's thread, whose last step was to post
  // this call.
  run_.reset();
  ShowRunning(false);
  // An empty message means the script ended well; a failure's message is shown in a box with no
  // parent.
  if (!failure.empty()) platform::MessageBoxW(nullptr, failure, L"Script error", platform::MB_ICONEXCLAMATION);
}

void ScriptEditorDialogController::ShowRunning(bool running) {
  dialog.SetTitle(running ? kRunningTitle : kTitle);
  // Run and Fields are disabled during a run, so no second run starts and the values the run began
  // with cannot change. OK and Cancel are found by their IDs and are passed over when absent.
  dialog.toolbar->EnableTool(ScriptEditorDialog::ID_RUN_TOOL, !running);
  dialog.toolbar->EnableTool(ScriptEditorDialog::ID_FIELDS_TOOL, !running);
  for (const int button : {wxID_OK, wxID_CANCEL}) {
    if (wxWindow* found = dialog.FindWindow(button)) found->Enable(!running);
  }
}

void ScriptEditorDialogController::OnToolFieldsClick(wxCommandEvent&) {
  // The fields editor works on a copy, so Cancel leaves the sample values as they were.
  TestFieldsEditor editor(&dialog);
  editor.fields = fields;
  if (editor.Edit() == wxID_OK) fields = editor.fields;
}

// Recolours the whole text for the language now chosen.
void ScriptEditorDialogController::OnLanguageChanged(wxCommandEvent&) { dialog.editor->SetLanguage(GetLanguage()); }
