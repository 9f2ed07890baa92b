/*
 * Reads and writes the LoadBalancing group as its UID followed by its children. For each job,
 * NextAvailableIndex advances the round-robin position stored under the UID, and RunChosen runs
 * the child at that index.
 */
#include "engine/actions/loadbalancing.h"

#include "engine/actions/round_robin.h"
#include "engine/actions/uid.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kLoadBalancingTag("LoadBalancing");
const Tag kUidTag("UID");
}  // namespace

// Each new group gets its own position. A UID read from a configuration replaces this one in
// EndElement.
LoadBalancing::LoadBalancing() : uid(NewUid()) {}

const Tag& LoadBalancing::GetClassTag() const { return kLoadBalancingTag; }

void LoadBalancing::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kLoadBalancingTag, attributes);
  stream.WriteText(kUidTag, uid);
  stream.WriteObject(actions, attributes);
  stream.CloseTag(kLoadBalancingTag);
}

void LoadBalancing::BeginElement(SXP::IParser& parser, SXP::IElement& element) { actions.ReadAt(parser, element); }

void LoadBalancing::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kUidTag)) element.ReadText(uid);
}

// Children described as "A" and "B" give "A, B". A group without children gives an empty text.
std::wstring LoadBalancing::GetDescription() const {
  std::wstring description;
  for (const auto& child : actions.children) {
    if (!description.empty()) description += L", ";
    description += child->GetDescription();
  }
  return description;
}

void LoadBalancing::Run(JobPtr& job, bool lastAction) {
  // The choice throws when there are no children, so At is never asked for an index into an empty
  // list.
  const platform::DWORD index = NextAvailableIndex();
  RunChosen(*actions.At(index), job, lastAction);
}
