#pragma once
// Makes an action from the name of its element.
#include <memory>

#include "engine/actions/action.h"

namespace SXP {
class IElement;
}

class Tag;

// A new action of the element's kind with the kind's defaults, or null for a name that is no
// kind of action.
std::shared_ptr<IActionObject> CreateAction(SXP::IElement& element);

// Adds a kind that a program brings besides the engine's own (a test program's probe); call it
// before the first configuration is read. The engine's kinds take precedence.
using MakeAction = std::shared_ptr<IActionObject> (*)();
void RegisterActionKind(const Tag& tag, MakeAction make);
