/*
 * Steps are kept in a deque; Execute appends each one only after its Do succeeds.
 */
#include "engine/changes/step_transaction.h"

#include <utility>

void StepTransaction::Execute(std::shared_ptr<Step> step) {
  step->Do();
  steps_.push_back(std::move(step));
}

void StepTransaction::Commit() { steps_.clear(); }

void StepTransaction::Rollback() {
  while (!steps_.empty()) {
    steps_.back()->Undo();
    steps_.pop_back();
  }
}
