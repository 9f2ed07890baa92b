#pragma once
// The Conditional action's side of the action lists' Conditional button: wrapping an action,
// and its expression dialog.
#include <memory>

#include "console/actions/condition_support.h"

std::shared_ptr<IConditionSupport> MakeConditionalSupport();
