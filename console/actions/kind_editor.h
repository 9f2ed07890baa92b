#pragma once
// An editor of one kind of action, installed under that kind's element name: it opens the
// kind's dialog through the function given, for actions of that kind only.
#include <memory>

#include "base/exception.h"
#include "engine/actions/action_editor.h"

template <class Kind, bool (*EditKind)(Kind&, wxWindow*, const EditContext&)>
class KindEditor : public IActionEditor {
 public:
  bool Edit(IActionObject& action, wxWindow* parent, const EditContext& context) override {
    auto* ofKind = dynamic_cast<Kind*>(&action);
    if (ofKind == nullptr) {
      throw Exception(L"The editor of a kind of action was given an action of another kind", 16, L"kind_editor.h");
    }
    return EditKind(*ofKind, parent, context);
  }
};

template <class Kind, bool (*EditKind)(Kind&, wxWindow*, const EditContext&)>
void InstallKindEditor() {
  InstallActionEditor(Kind().GetClassTag(), std::make_shared<KindEditor<Kind, EditKind>>());
}
