// An action's Edit reaches the editor that the console installed for its kind; without one it
// fails clearly.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "engine/actions/action_editor.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"

namespace {

class RenamingEditor : public IActionEditor {
 public:
  bool Edit(IActionObject& action, wxWindow*, const EditContext& context) override {
    seenLockName = context.lockName;
    dynamic_cast<ActionList&>(action).SetLabel(L"Edited");
    return true;
  }
  bool seenLockName = false;
};

TEST(ActionEditor, EditGoesToTheEditorOfTheKind) {
  ActionList list;
  auto editor = std::make_shared<RenamingEditor>();
  // The editor is installed under the list's class tag only, so the FailOver below, which has no
  // editor of its own, must throw when edited.
  InstallActionEditor(list.GetClassTag(), editor);
  EditContext context;
  context.lockName = true;
  // Edit passes the context through to the installed editor: the relabel shows the editor ran on
  // this list, and seenLockName shows the lockName flag reached it.
  EXPECT_TRUE(list.Edit(nullptr, context));
  EXPECT_EQ(L"Edited", list.label);
  EXPECT_TRUE(editor->seenLockName);

  FailOver other;
  EXPECT_THROW(other.Edit(nullptr, EditContext()), Exception);

  // Installing null for the same tag takes the editor away, so the next Edit on the very list that
  // was just edited must fail, with the message checked in the catch.
  InstallActionEditor(list.GetClassTag(), nullptr);
  try {
    list.Edit(nullptr, EditContext());
    FAIL() << "a program without editors cannot edit";
  } catch (const Exception& e) {
    EXPECT_EQ(L"This program has no editor for this kind of action (action_editor.cpp-38)", e.GetMessage());
  }
}

}  // namespace
