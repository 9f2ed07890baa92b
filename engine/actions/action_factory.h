#pragma once
// Makes an action from the name of its element.
#include <memory>

#include "engine/actions/action.h"

namespace SXP {
class IElement;
class IParser;
}  // namespace SXP

class Tag;

// A new action of the element's kind with the kind's defaults, or null for a name that is no
// kind of action.
std::shared_ptr<IActionObject> CreateAction(SXP::IElement& element);

// The action that an element just started holds: of the kind its name gives, handed the
// element to read; of a kind this program does not know, kept whole as an UnknownAction.
std::shared_ptr<IActionObject> ReadAction(SXP::IParser& parser, SXP::IElement& element);

// Adds a kind that a program brings besides the engine's own (a test program's probe); call it
// before the first configuration is read. The engine's kinds take precedence.
using MakeAction = std::shared_ptr<IActionObject> (*)();
void RegisterActionKind(const Tag& tag, MakeAction make);
