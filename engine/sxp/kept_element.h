#pragma once
// An element that no reading object understands, kept whole so that writing the document back
// loses nothing of it (an action of a kind this program does not know, from a newer version).
#include <string>
#include <vector>

#include "engine/sxp/persist.h"

namespace SXP {

class COutStream;

struct KeptElement {
  std::string name;
  Attributes attributes;
  // UTF-8, references replaced. Blank text between child elements is the writer's layout and
  // is not kept, since the writer lays the children out again.
  std::string text;
  std::vector<KeptElement> children;

  // Writes the element as the writer writes every element: a leaf when it has no children.
  void Write(COutStream& stream) const;
};

}  // namespace SXP
