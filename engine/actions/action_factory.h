#pragma once
// Makes an action from the name of its element.
#include <memory>

#include "engine/actions/action.h"

namespace SXP {
class IElement;
}

// A new action of the element's kind with the kind's defaults, or null for a name that is no
// kind of action.
std::shared_ptr<IActionObject> CreateAction(SXP::IElement& element);
