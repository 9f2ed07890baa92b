#pragma once
// The steps of one printer change in the order in which they were performed. Rollback undoes
// them newest first; Commit, and destroying the transaction, keep every performed change.
#include <cstddef>
#include <deque>
#include <memory>

#include "engine/changes/step.h"

class StepTransaction {
 public:
  // Performs the step and keeps it; a step whose Do throws is not kept, so Rollback never
  // undoes a step that did not complete.
  void Execute(std::shared_ptr<Step> step);

  void Commit();

  // Undoes the kept steps newest first. An Undo that throws ends the rollback at once: that
  // step and every older one stay kept.
  void Rollback();

  std::size_t Count() const { return steps_.size(); }

 private:
  std::deque<std::shared_ptr<Step>> steps_;
};
