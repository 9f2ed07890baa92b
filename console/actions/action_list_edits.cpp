/*
 * Carries out deletes, moves and condition edits on the rows of an Actions list by index, each
 * returning the row to select next. EditRowCondition falls back on DeleteActionRow when a cleared
 * condition leaves nothing to put back.
 */
#include "console/actions/action_list_edits.h"

#include <utility>

#include "console/actions/condition_support.h"

namespace {

bool IsRow(const Actions& actions, int row) { return row >= 0 && static_cast<std::size_t>(row) < actions.Count(); }

std::size_t Index(int row) { return static_cast<std::size_t>(row); }

}  // namespace

int DeleteActionRow(Actions& actions, int row) {
  if (!IsRow(actions, row)) return row;
  actions.Remove(Index(row));
  // Deleting row 3 selects row 2; deleting row 0 selects the new first row, or none when the list
  // is now empty.
  if (row > 0) return row - 1;
  return actions.Count() > 0 ? 0 : -1;
}

int MoveActionRowUp(Actions& actions, int row) {
  if (!IsRow(actions, row) || row == 0) return row;
  std::swap(actions.children[Index(row - 1)], actions.children[Index(row)]);
  return row - 1;
}

int MoveActionRowDown(Actions& actions, int row) {
  if (!IsRow(actions, row) || !IsRow(actions, row + 1)) return row;
  std::swap(actions.children[Index(row)], actions.children[Index(row + 1)]);
  return row + 1;
}

int EditRowCondition(Actions& actions, int row, const IConditionSupport& conditions, wxWindow* parent) {
  if (!IsRow(actions, row)) return row;
  auto& slot = actions.children[Index(row)];
  // The Conditional replaces the plain action in the same slot, so the row keeps its place in the
  // list.
  if (!conditions.IsConditional(*slot)) slot = conditions.Wrap(slot);
  conditions.EditExpression(*slot, parent);
  // A non-empty expression keeps the Conditional. A cancelled first edit also lands below, since
  // Wrap starts with an empty expression, and the wrapped action returns to its row.
  if (!conditions.GetExpression(*slot).empty()) return row;
  if (auto wrapped = conditions.GetAction(*slot)) {
    slot = std::move(wrapped);
    return row;
  }
  return DeleteActionRow(actions, row);
}
