#include "console/actions/condition_support.h"

namespace {

// Installed once at start-up and read on the main thread only.
std::shared_ptr<IConditionSupport>& Installed() {
  static std::shared_ptr<IConditionSupport> support;
  return support;
}

}  // namespace

void InstallConditionSupport(std::shared_ptr<IConditionSupport> support) { Installed() = std::move(support); }

std::shared_ptr<IConditionSupport> FindConditionSupport() { return Installed(); }
