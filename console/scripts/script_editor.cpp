#include "console/scripts/script_editor.h"

#include "console/actions/kind_editor.h"
#include "console/scripts/scripteditordialogcontroller.h"
#include "engine/scripting/script.h"

namespace {

// The edit context is not used: nothing of a script depends on where it runs.
bool EditScript(Script& script, wxWindow* parent, const EditContext&) {
  ScriptEditorDialogController controller(parent);
  controller.SetCode(script.Code);
  controller.SetLanguage(script.Language);
  controller.fields = script.fields;
  if (controller.ShowModal() != wxID_OK) return false;
  script.Code = controller.GetCode();
  script.Language = controller.GetLanguage();
  script.fields = controller.fields;
  return true;
}

}  // namespace

void InstallScriptEditor() { InstallKindEditor<Script, EditScript>(); }
