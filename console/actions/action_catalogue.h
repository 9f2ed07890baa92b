#pragma once
// The kinds of action that can be added to a list, one new prototype each, in the order in
// which the New Action dialog offers them. A kind that this version does not have yet is
// offered as a stand-in that shows the kind's name, help text and picture but cannot be added.
#include <string>

#include "engine/actions/actions.h"

Actions BuildActionCatalogue();

// Empty when the prototype can be added; otherwise why not, for the user.
std::wstring WhyActionCannotBeAdded(const IActionObject& prototype);
