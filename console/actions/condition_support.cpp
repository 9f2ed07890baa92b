/*
 * Keeps one process-wide condition support, created on first use from the Conditional action's
 * own, and lets it be replaced or read.
 */
#include "console/actions/condition_support.h"

#include "console/small_actions/conditional_support.h"

namespace {

// Read and replaced on the main thread only.
std::shared_ptr<IConditionSupport>& Installed() {
  static std::shared_ptr<IConditionSupport> support = MakeConditionalSupport();
  return support;
}

}  // namespace

void InstallConditionSupport(std::shared_ptr<IConditionSupport> support) {
  Installed() = support ? std::move(support) : MakeConditionalSupport();
}

std::shared_ptr<IConditionSupport> FindConditionSupport() { return Installed(); }
