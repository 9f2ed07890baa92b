#pragma once
// The kinds of action that can be added to a list, one new prototype each, in the order in
// which the New Action dialog offers them.
#include <string>

#include "engine/actions/actions.h"

Actions BuildActionCatalogue();

// Empty when the prototype can be added (the console has an editor for its kind); otherwise
// why not, for the user.
std::wstring WhyActionCannotBeAdded(const IActionObject& prototype);
