#include "console/scripts/scripteditordialogcontroller.h"

#include <wx/combobox.h>
#include <wx/display.h>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/registry_key.h"
#include "console/scripts/code_editor.h"
#include "console/scripts/editor_placement.h"
#include "console/scripts/test_fields_editor.h"
#include "engine/job/job.h"
#include "engine/scripting/scriptsite.h"
#include "platform/shell/message_box.h"

using platform::DWORD;
using platform::LONG;

namespace {

constexpr wchar_t kSource[] = L"scripteditordialogcontroller.cpp";
constexpr const wchar_t* kTop = L"SavedScriptEditorDialogRectTop";
constexpr const wchar_t* kBottom = L"SavedScriptEditorDialogRectBottom";
constexpr const wchar_t* kLeft = L"SavedScriptEditorDialogRectLeft";
constexpr const wchar_t* kRight = L"SavedScriptEditorDialogRectRight";

// The product key open for reading and writing, made with its maker key when missing; the
// lines name the key that could not be made.
class OpenProductKey {
 public:
  OpenProductKey(unsigned makerLine, unsigned productLine) {
    ProductKeyStep failed{};
    if (const LONG result = CreateProductKey(key_, failed)) {
      throw Win32Exception(static_cast<DWORD>(result), failed == ProductKeyStep::kMaker ? makerLine : productLine,
                           kSource);
    }
  }

  // Unlike the product key's other readers, a value that is missing or of another type fails.
  DWORD Read(const wchar_t* name) const {
    DWORD value = 0;
    const LONG result = ReadRegistryDword(key_.Get(), name, value);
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
  EVT_TOOL(ScriptEditorDialog::ID_RUN_TOOL, ScriptEditorDialogController::OnToolRunScriptClick)
  EVT_TOOL(ScriptEditorDialog::ID_FIELDS_TOOL, ScriptEditorDialogController::OnToolFieldsClick)
  EVT_INIT_DIALOG(ScriptEditorDialogController::OnInitDialog)
  EVT_TEXT(ScriptEditorDialog::ID_LANGUAGE, ScriptEditorDialogController::OnLanguageChanged)
wxEND_EVENT_TABLE()

ScriptEditorDialogController::ScriptEditorDialogController(wxWindow* parent)
    : dialog(parent, wxID_ANY, L"Script Action Editor", wxDefaultPosition, wxDefaultSize,
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                 wxCLIP_CHILDREN) {
  dialog.PushEventHandler(this);
}

ScriptEditorDialogController::~ScriptEditorDialogController() { dialog.PopEventHandler(false); }

void ScriptEditorDialogController::SetCode(const std::wstring& code) {
  dialog.code = code;
  dialog.editor->SetText(code);
}

void ScriptEditorDialogController::SetLanguage(const std::wstring& language) {
  wxComboBox& combo = *dialog.languageCombo;
  for (unsigned i = 0; i < combo.GetCount(); ++i) {
    if (combo.GetString(i).IsSameAs(language, false)) {
      combo.SetSelection(static_cast<int>(i));
      return;
    }
  }
}

std::wstring ScriptEditorDialogController::GetLanguage() const {
  return dialog.languageCombo->GetStringSelection().ToStdWstring();
}

// The controls were filled by SetCode and SetLanguage: the dialog's own transfer to them must
// not run, so the event goes no further.
void ScriptEditorDialogController::OnInitDialog(wxInitDialogEvent&) { RestoreRectangle(); }

void ScriptEditorDialogController::RestoreRectangle() {
  try {
    const OpenProductKey key(156, 161);
    EditorPlacement saved;
    saved.top = key.Read(kTop);
    saved.bottom = key.Read(kBottom);
    saved.left = key.Read(kLeft);
    saved.right = key.Read(kRight);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    switch (
        ChoosePlacement(saved, static_cast<std::uint32_t>(screen.width), static_cast<std::uint32_t>(screen.height))) {
      case PlacementChoice::Maximise:
        dialog.Maximize();
        break;
      case PlacementChoice::Apply:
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
  if (dialog.IsIconized()) return;
  if (dialog.IsMaximized()) {
    const OpenProductKey key(132, 137);
    key.Write(kTop, kMaximised, 143);
    return;
  }
  const wxRect rectangle = dialog.GetRect();
  const OpenProductKey key(111, 116);
  key.Write(kTop, static_cast<DWORD>(rectangle.GetTop()), 244);
  key.Write(kBottom, static_cast<DWORD>(rectangle.GetTop() + rectangle.GetHeight()), 244);
  key.Write(kLeft, static_cast<DWORD>(rectangle.GetLeft()), 244);
  key.Write(kRight, static_cast<DWORD>(rectangle.GetLeft() + rectangle.GetWidth()), 244);
}

void ScriptEditorDialogController::OnOkClick(wxCommandEvent&) {
  if (!dialog.Validate() || !dialog.TransferDataFromWindow()) return;
  try {
    SaveRectangle();
  } catch (const Exception& error) {
    // The script was accepted; only where the editor opens next time is lost.
    Log::Instance().Error(error.GetMessage(), false, nullptr);
  }
  if (dialog.IsModal()) {
    dialog.EndModal(wxID_OK);
  } else {
    dialog.SetReturnCode(wxID_OK);
    dialog.Hide();
  }
}

void ScriptEditorDialogController::OnToolRunScriptClick(wxCommandEvent&) { RunScript(); }

void ScriptEditorDialogController::RunScript() {
  // The job writes its entries here, each shown over the editor; the log outlives the job.
  ConsoleLog log(&dialog);
  try {
    JobPtr job = CreateJobObject(kJobProgId);
    if (!job) throw Win32Exception(290, kSource);
    job->PutLog(&log);
    job->PutPrintFilePath(fields.PrintFilePath);
    job->PutDocument(fields.DocumentName);
    job->PutSerialNumber(fields.SerialNumber);
    job->PutID(fields.ID);
    job->PutDataType(fields.DataType);
    job->PutTotalPages(fields.TotalPages);
    job->PutCopies(fields.Copies);
    job->PutPrinterName(fields.PrinterName);
    ScriptSite site;
    site.RunScript(dialog.editor->GetText().ToStdWstring(), GetLanguage(), &*job, false);
    job.Release();
  } catch (const Exception& error) {
    platform::MessageBoxW(nullptr, error.GetMessage(), L"Script error", platform::MB_ICONEXCLAMATION);
  }
}

void ScriptEditorDialogController::OnToolFieldsClick(wxCommandEvent&) {
  TestFieldsEditor editor(&dialog);
  editor.fields = fields;
  if (editor.Edit() == wxID_OK) fields = editor.fields;
}

void ScriptEditorDialogController::OnLanguageChanged(wxCommandEvent&) { dialog.editor->SetLanguage(GetLanguage()); }
