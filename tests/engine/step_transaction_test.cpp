/*
 * Runs StepTransaction against JournalStep objects, which append "do" and "undo" lines to one
 * shared vector, so each test can compare the exact order of actions. The cases check four things.
 * A step whose Do throws is not kept. Rollback undoes newest first and leaves the transaction
 * empty. Commit makes a later Rollback undo nothing, and destruction keeps later work. An Undo
 * that throws halts rollback with that step and all older ones still counted.
 */
#include "engine/changes/step_transaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"

namespace {

// A step that writes what it does into a shared journal and can be told to fail.
class JournalStep : public Step {
 public:
  // The journal is held by reference, so it must outlive the step; failDo and failUndo make Do or
  // Undo throw before anything is written to it.
  JournalStep(std::vector<std::string>& journal, std::string name, bool failDo = false, bool failUndo = false)
      : journal_(journal), name_(std::move(name)), failDo_(failDo), failUndo_(failUndo) {}

  void Do() override {
    if (failDo_) throw Exception(L"do failed");
    journal_.push_back("do " + name_);
  }
  void Undo() override {
    if (failUndo_) throw Exception(L"undo failed");
    journal_.push_back("undo " + name_);
  }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  bool failDo_;
  bool failUndo_;
};

TEST(StepTransactionTest, RollbackUndoesPerformedStepsNewestFirstAndSkipsTheFailedOne) {
  std::vector<std::string> journal;
  StepTransaction transaction;
  transaction.Execute(std::make_shared<JournalStep>(journal, "a"));
  transaction.Execute(std::make_shared<JournalStep>(journal, "b"));
  // Step c throws from Do, so Count stays at 2: only steps whose Do finished are kept for
  // rollback, and c leaves no journal line.
  EXPECT_THROW(transaction.Execute(std::make_shared<JournalStep>(journal, "c", true)), Exception);
  EXPECT_EQ(transaction.Count(), 2u);

  transaction.Rollback();
  EXPECT_EQ(journal, (std::vector<std::string>{"do a", "do b", "undo b", "undo a"}));
  EXPECT_EQ(transaction.Count(), 0u);
}

TEST(StepTransactionTest, CommitAndDestructionKeepEveryChange) {
  std::vector<std::string> journal;
  {
    StepTransaction transaction;
    transaction.Execute(std::make_shared<JournalStep>(journal, "a"));
    transaction.Commit();
    // After Commit this Rollback has nothing to undo; b, executed afterwards, is still in place
    // when the scope ends, because destruction does not roll back.
    transaction.Rollback();
    transaction.Execute(std::make_shared<JournalStep>(journal, "b"));
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"do a", "do b"}));

  StepTransaction empty;
  empty.Rollback();
  empty.Commit();
  EXPECT_EQ(empty.Count(), 0u);
}

TEST(StepTransactionTest, FailingUndoStopsRollbackAndKeepsItselfAndOlderSteps) {
  std::vector<std::string> journal;
  StepTransaction transaction;
  transaction.Execute(std::make_shared<JournalStep>(journal, "a"));
  transaction.Execute(std::make_shared<JournalStep>(journal, "b", false, true));
  transaction.Execute(std::make_shared<JournalStep>(journal, "c"));

  // Rollback starts with c, which succeeds and leaves "undo c" last in the journal; b then throws,
  // so a is never undone and Count is 2 for b and a.
  EXPECT_THROW(transaction.Rollback(), Exception);
  EXPECT_EQ(journal.back(), "undo c");
  EXPECT_EQ(transaction.Count(), 2u);
}

}  // namespace
