/*
 * Reads and writes the group's Label, EnableLoadBalancing, UID and Actions, and runs the group on
 * a job: every child in order, or with load balancing only the child chosen round robin by a
 * counter kept under the UID.
 */
#include "engine/actions/actionlist.h"

#include "engine/actions/round_robin.h"
#include "engine/actions/uid.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kActionListTag("ActionList");
const Tag kLabelTag("Label");
const Tag kEnableLoadBalancingTag("EnableLoadBalancing");
const Tag kUidTag("UID");
}  // namespace

// Each new list gets a UID from NewUid; a list read from a file takes the stored UID in EndElement
// instead.
ActionList::ActionList() : uid(NewUid()), label(L"New Port") {}

const Tag& ActionList::GetClassTag() const { return kActionListTag; }

void ActionList::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kActionListTag, attributes);
  stream.WriteText(kLabelTag, label);
  stream.WriteBool(kEnableLoadBalancingTag, enableLoadBalancing);
  stream.WriteText(kUidTag, uid);
  stream.WriteObject(actions, attributes);
  stream.CloseTag(kActionListTag);
}

void ActionList::BeginElement(SXP::IParser& parser, SXP::IElement& element) { actions.ReadAt(parser, element); }

void ActionList::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kLabelTag)) {
    element.ReadText(label);
  } else if (element.IsA(kEnableLoadBalancingTag)) {
    enableLoadBalancing = element.ReadBool();
  } else if (element.IsA(kUidTag)) {
    element.ReadText(uid);
  }
}

void ActionList::Run(JobPtr& job, bool lastAction) {
  // Cleared first so that a Stop or SkipNext left by earlier actions cannot cut this group short.
  job->PutStop(false);
  job->PutSkipNext(false);
  job->ResetFailedAtGroupStart();
  if (!enableLoadBalancing) {
    actions.RunChildren(job, lastAction);
    return;
  }
  const platform::DWORD index = NextRoundRobinIndex();
  // With no children the index comes back 0 and 0 < 0 fails, so nothing runs; the chosen child
  // runs through RunChosen, not RunChildren, so SkipNext and Stop are not consulted here.
  if (index < actions.Count()) RunChosen(*actions.At(index), job, lastAction);
}
