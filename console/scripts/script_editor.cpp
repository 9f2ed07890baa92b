#include "console/scripts/script_editor.h"

#include <memory>

#include "base/exception.h"
#include "console/scripts/script_editor_dialog_controller.h"
#include "engine/actions/action_editor.h"
#include "engine/scripting/script.h"

namespace {

class ScriptEditor : public IActionEditor {
 public:
  // The edit context is not used: nothing of a script depends on where it runs.
  bool Edit(IActionObject& action, wxWindow* parent, const EditContext&) override {
    auto* script = dynamic_cast<Script*>(&action);
    if (script == nullptr) {
      throw Exception(L"The editor of a script was given an action of another kind", 20, L"script_editor.cpp");
    }
    ScriptEditorDialogController controller(parent);
    controller.SetCode(script->Code);
    controller.SetLanguage(script->Language);
    controller.fields = script->fields;
    if (controller.ShowModal() != wxID_OK) return false;
    script->Code = controller.GetCode();
    script->Language = controller.GetLanguage();
    script->fields = controller.fields;
    return true;
  }
};

}  // namespace

void InstallScriptEditor() { InstallActionEditor(Script().GetClassTag(), std::make_shared<ScriptEditor>()); }
