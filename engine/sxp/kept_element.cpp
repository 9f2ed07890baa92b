/*
 * Writes a kept element back: a childless one as a single leaf with its text, any other as an open
 * tag, then its children in turn, then a close tag.
 */
#include "engine/sxp/kept_element.h"

#include "engine/sxp/out_stream.h"

namespace SXP {

void KeptElement::Write(COutStream& stream) const {
  if (children.empty()) {
    stream.WriteLeaf(name, attributes, text);
    return;
  }
  stream.OpenTag(name, attributes);
  for (const auto& child : children) child.Write(stream);
  stream.CloseTag(name);
}

}  // namespace SXP
