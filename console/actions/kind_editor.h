#pragma once
// The console's editor of one kind of action, installed under that kind's element name: it
// hands the action, as its own class, to the function that opens the kind's dialog.
#include <memory>

#include "engine/actions/action_editor.h"

// Thrown when an editor is handed an action of a kind it was not installed for.
[[noreturn]] void RefuseActionOfAnotherKind();

template <class Kind, bool (*EditKind)(Kind&, wxWindow*, const EditContext&)>
class KindEditor : public IActionEditor {
 public:
  bool Edit(IActionObject& action, wxWindow* parent, const EditContext& context) override {
    auto* kind = dynamic_cast<Kind*>(&action);
    if (kind == nullptr) RefuseActionOfAnotherKind();
    return EditKind(*kind, parent, context);
  }
};

template <class Kind, bool (*EditKind)(Kind&, wxWindow*, const EditContext&)>
void InstallKindEditor() {
  InstallActionEditor(Kind().GetClassTag(), std::make_shared<KindEditor<Kind, EditKind>>());
}
