/*
 * Checks the list-editing helpers that act on an Actions list and return the row to select
 * afterwards. These are delete, move up and move down, plus EditRowCondition, which wraps a row in
 * a condition when a non-empty expression is confirmed and takes the wrapper off again when the
 * expression is cleared. TestConditional is the wrapper type, and TestConditionSupport answers the
 * expression dialog from its answer field, so each test scripts the dialog by setting that field
 * before the call.
 */
#include "console/actions/action_list_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/actions/condition_support.h"
#include "test_actions.h"

namespace {

Actions ListOf(const std::vector<std::wstring>& names) {
  Actions list;
  for (const auto& name : names) list.Add(TestAction(name));
  return list;
}

std::vector<std::wstring> NamesOf(const Actions& list) {
  std::vector<std::wstring> names;
  // A null child shows as "<empty>", so a row left holding nothing is visible in the name
  // comparison.
  for (const auto& child : list.children) names.push_back(child ? child->GetName() : L"<empty>");
  return names;
}

TEST(ActionListEditsTest, DeleteMoveUpAndMoveDown) {
  using Operation = int (*)(Actions&, int);
  struct Case {
    const char* what;
    Operation operation;
    std::vector<std::wstring> before;
    int row;
    std::vector<std::wstring> after;
    int selected;
  };
  // Deleting row 2 of A, B, C leaves A, B and selects 1, the new last row. Moving row 1 down in A,
  // B, C gives A, C, B with row 2 selected. Rows already at the edge stay where they are.
  const Case cases[] = {
      {"delete the only row", DeleteActionRow, {L"A"}, 0, {}, -1},
      {"delete the first row", DeleteActionRow, {L"A", L"B", L"C"}, 0, {L"B", L"C"}, 0},
      {"delete a later row", DeleteActionRow, {L"A", L"B", L"C"}, 2, {L"A", L"B"}, 1},
      {"delete with no row", DeleteActionRow, {L"A"}, -1, {L"A"}, -1},
      {"delete in an empty list", DeleteActionRow, {}, -1, {}, -1},
      {"up", MoveActionRowUp, {L"A", L"B"}, 1, {L"B", L"A"}, 0},
      {"up on the first row", MoveActionRowUp, {L"A", L"B"}, 0, {L"A", L"B"}, 0},
      {"up with no row", MoveActionRowUp, {L"A"}, -1, {L"A"}, -1},
      {"down", MoveActionRowDown, {L"A", L"B", L"C"}, 1, {L"A", L"C", L"B"}, 2},
      {"down on the last row", MoveActionRowDown, {L"A", L"B"}, 1, {L"A", L"B"}, 1},
      {"down in an empty list", MoveActionRowDown, {}, -1, {}, -1},
  };
  for (const Case& c : cases) {
    // A fresh list per case, so no case sees another's edits.
    Actions list = ListOf(c.before);
    EXPECT_EQ(c.operation(list, c.row), c.selected) << c.what;
    EXPECT_EQ(NamesOf(list), c.after) << c.what;
  }
}

// A condition that wraps one action (or none, as one read from a file may) with an expression.
class TestConditional : public NamedTestAction {
 public:
  explicit TestConditional(std::shared_ptr<IActionObject> action) : NamedTestAction(L"conditional"), action(action) {}
  std::shared_ptr<IActionObject> action;
  std::wstring expression;
};

// Answers the expression dialog with the next scripted text; null stands for Cancel.
class TestConditionSupport : public IConditionSupport {
 public:
  bool IsConditional(const IActionObject& action) const override {
    // Recognises only its own wrapper type, so plain test actions count as having no condition.
    return dynamic_cast<const TestConditional*>(&action) != nullptr;
  }
  std::shared_ptr<IActionObject> Wrap(std::shared_ptr<IActionObject> action) const override {
    return std::make_shared<TestConditional>(action);
  }
  void EditExpression(IActionObject& conditional, wxWindow*) const override {
    // A null answer leaves the expression untouched, which is how a cancelled dialog is played.
    if (answer != nullptr) dynamic_cast<TestConditional&>(conditional).expression = answer;
  }
  std::wstring GetExpression(const IActionObject& conditional) const override {
    return dynamic_cast<const TestConditional&>(conditional).expression;
  }
  std::shared_ptr<IActionObject> GetAction(const IActionObject& conditional) const override {
    return dynamic_cast<const TestConditional&>(conditional).action;
  }

  // Null means Cancel; any other text, the empty string included, is a confirmed answer.
  const wchar_t* answer = nullptr;
};

TEST(ActionListEditsTest, ConditionIsPutOnWhenConfirmedAndTakenOffWhenCleared) {
  TestConditionSupport conditions;
  Actions list = ListOf({L"A", L"B"});
  const auto plain = list.At(1);

  // Cancelled: the row keeps the same plain action, and the returned selection stays 1.
  EXPECT_EQ(EditRowCondition(list, 1, conditions, nullptr), 1);  // cancelled
  EXPECT_EQ(list.At(1), plain);

  // Confirming an empty expression on a row without a condition wraps nothing.
  conditions.answer = L"";  // confirmed empty
  EditRowCondition(list, 1, conditions, nullptr);
  EXPECT_EQ(list.At(1), plain);

  conditions.answer = L"x = 1";
  EXPECT_EQ(EditRowCondition(list, 1, conditions, nullptr), 1);
  ASSERT_TRUE(conditions.IsConditional(*list.At(1)));
  // The wrapper holds the original action object, not a new one.
  EXPECT_EQ(conditions.GetAction(*list.At(1)), plain);

  // Clearing the expression unwraps the row back to that same object.
  conditions.answer = L"";  // the condition cleared gives the same action back
  EditRowCondition(list, 1, conditions, nullptr);
  EXPECT_EQ(list.At(1), plain);
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST(ActionListEditsTest, ConditionWrappingNothingLeavesNoEmptyRow) {
  TestConditionSupport conditions;
  Actions list = ListOf({L"A"});
  list.Add(std::make_shared<TestConditional>(nullptr));

  conditions.answer = L"";
  // Clearing a condition that wraps no action removes the row; with one row left, 0 is selected.
  EXPECT_EQ(EditRowCondition(list, 1, conditions, nullptr), 0);
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"A"}));
}

}  // namespace
