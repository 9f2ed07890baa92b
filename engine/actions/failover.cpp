/*
 * Runs the Failover group by trying each available child in turn. Before each try, the job's
 * group-start failure state is reset. The first child that returns without recording a new failure
 * ends the group, and every failure recorded since the group began is forgotten. A child that
 * throws is logged and the next one is tried. When none succeeds, the group throws.
 */
#include "engine/actions/failover.h"

#include "base/exception.h"
#include "base/log.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kFailoverTag("Failover");
const Tag kLabelTag("Label");
}  // namespace

const Tag& FailOver::GetClassTag() const { return kFailoverTag; }

void FailOver::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kFailoverTag, attributes);
  stream.WriteText(kLabelTag, label);
  stream.WriteObject(actions, attributes);
  stream.CloseTag(kFailoverTag);
}

void FailOver::BeginElement(SXP::IParser& parser, SXP::IElement& element) { actions.ReadAt(parser, element); }

void FailOver::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kLabelTag)) element.ReadText(label);
}

void FailOver::Run(JobPtr& job, bool) {
  // Marks the failures at group start, so a success can erase those of the earlier tries as well.
  const std::uint32_t before = job->FailureMark();
  for (const auto& child : actions.children) {
    if (!child->IsAvailable()) continue;
    job->ResetFailedAtGroupStart();
    // Marks this try's start, so that FailedSince sees only failures of this child's own run.
    const std::uint32_t tried = job->FailureMark();
    try {
      child->Run(job, false);
      // Only a try that returned can succeed; one that threw goes on below. A failure inside
      // the child counts even when a nested group cleared Failed after it.
      if (!job->FailedSince(tried)) {
        job->ForgetFailuresSince(before);
        return;
      }
    } catch (const Exception& e) {
      Log::Instance().Error(L"Failover action: " + e.GetMessage(), false, nullptr);
    } catch (...) {
      Log::Instance().Error(L"Failover action exception ", false, nullptr);
    }
  }
  // This is also reached when there are no children or none is available.
  throw Exception(std::wstring(L"All actions unavailable or failed in Failover action."));
}
