/*
 * Holds the editors a program installs, one slot per action kind indexed by the kind's tag.
 * IActionObject::Edit uses this table by default: it looks up the editor for the action's class
 * tag and hands the action to it.
 */
#include "engine/actions/action_editor.h"

#include <array>
#include <mutex>

#include "base/exception.h"
#include "engine/sxp/tag.h"

namespace {
constexpr wchar_t kSource[] = L"action_editor.cpp";

struct EditorTable {
  std::mutex lock;
  std::array<std::shared_ptr<IActionEditor>, TagTable::kSlots> editors;
};

EditorTable& Editors() {
  static EditorTable table;
  return table;
}

}  // namespace

void InstallActionEditor(const Tag& kind, std::shared_ptr<IActionEditor> editor) {
  EditorTable& table = Editors();
  std::lock_guard<std::mutex> hold(table.lock);
  // The tag's index must be below TagTable::kSlots, since std::array's operator[] does not check
  // it.
  table.editors[static_cast<std::size_t>(kind.GetIndex())] = std::move(editor);
}

std::shared_ptr<IActionEditor> FindActionEditor(const Tag& kind) {
  EditorTable& table = Editors();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.editors[static_cast<std::size_t>(kind.GetIndex())];
}

bool IActionObject::Edit(wxWindow* parent, const EditContext& context) {
  const auto editor = FindActionEditor(GetClassTag());
  if (!editor) throw Exception(L"This program has no editor for this kind of action", 38, kSource);
  return editor->Edit(*this, parent, context);
}
