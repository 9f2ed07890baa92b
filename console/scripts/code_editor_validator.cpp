#include "console/scripts/code_editor_validator.h"

#include <wx/combobox.h>
#include <wx/toplevel.h>

#include "base/exception.h"
#include "console/scripts/code_editor.h"
#include "console/scripts/script_editor_dialog.h"
#include "engine/job/job.h"
#include "engine/scripting/scriptsite.h"
#include "platform/shell/message_box.h"

namespace {
constexpr const wchar_t* kCaption = L"Velloran Script Editor";
}

CodeEditorValidator::CodeEditorValidator(std::wstring* code, wxComboBox* languages) : code_(code) {
  if (languages != nullptr) language_ = languages->GetStringSelection().ToStdWstring();
}

bool CodeEditorValidator::TransferToWindow() {
  auto* editor = dynamic_cast<CodeEditor*>(GetWindow());
  if (editor == nullptr) return false;
  editor->SetText(*code_);
  return true;
}

bool CodeEditorValidator::TransferFromWindow() {
  auto* editor = dynamic_cast<CodeEditor*>(GetWindow());
  if (editor == nullptr) return false;
  *code_ = editor->GetText().ToStdWstring();
  return true;
}

bool CodeEditorValidator::Validate(wxWindow* parent) {
  auto* editor = dynamic_cast<CodeEditor*>(GetWindow());
  if (editor == nullptr) return false;
  // The toolkit validates each window with itself as the parent, so the script editor is
  // looked for among the editor's parents.
  if (auto* dialog = dynamic_cast<ScriptEditorDialog*>(wxGetTopLevelParent(editor))) {
    parent = dialog;
    language_ = dialog->languageCombo->GetStringSelection().ToStdWstring();
  }
  try {
    // Whether the job object could be made does not matter: parsing never reaches it.
    JobPtr job = CreateJobObject(kJobProgId);
    if (!language_.empty()) {
      ScriptSite site;
      site.RunScript(editor->GetText().ToStdWstring(), language_, job ? &*job : nullptr, true);
    }
    return true;
  } catch (const Exception& error) {
    platform::MessageBoxW(parent, error.GetMessage(), kCaption, platform::MB_ICONEXCLAMATION);
  } catch (...) {
    // An unchecked script is not let through as if it had been checked.
    platform::MessageBoxW(parent, L"Unknown exception validating script.", kCaption, platform::MB_ICONEXCLAMATION);
  }
  return false;
}
