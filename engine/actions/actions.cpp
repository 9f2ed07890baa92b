/*
 * Reads, writes and runs a group's children. Each child element becomes an action through the
 * factory. When a child's run fails, the failure is recorded on the job and logged, and the list
 * goes on. Time-out calls reach only the direct children that implement ITimeoutAction, each in
 * its own try.
 */
#include "engine/actions/actions.h"

#include "base/exception.h"
#include "base/log.h"
#include "engine/actions/action_factory.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {

const Tag kActionsTag("Actions");

// An empty message logs nothing, so a failure without text is recorded on the job only.
void LogError(const std::wstring& message) {
  if (!message.empty()) Log::Instance().Error(message, false, nullptr);
}

// The failure's entry names the printer whose action failed, since the failure's text alone
// often does not.
void RecordFailure(JobPtr& job, const IActionObject& action, const std::wstring& description, platform::DWORD code) {
  job->PutFailed(true);
  job->PutExceptionDescription(description);
  job->PutExceptionCode(static_cast<std::int32_t>(code));
  if (description.empty()) return;
  // Falls back to the port's name when the job has no printer name.
  const std::wstring printer = job->GetPrinterName().empty() ? job->GetPortName() : job->GetPrinterName();
  LogError(L"The " + action.GetName() + L" action failed for the printer \"" + printer + L"\": " + description);
}

}  // namespace

void Actions::ReadAt(SXP::IParser& parser, SXP::IElement& element) {
  if (!element.IsA(kActionsTag)) return;
  Clear();
  parser.PushHandler(*this);
}

const Tag& Actions::GetClassTag() const { return kActionsTag; }

void Actions::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kActionsTag, attributes);
  for (const auto& child : children) stream.WriteObject(*child, attributes);
  stream.CloseTag(kActionsTag);
}

void Actions::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  children.push_back(ReadAction(parser, element));
}

platform::DWORD Actions::GetTimeout() const {
  // Starting at INFINITE lets a list with no timed children report no wish; for example, wishes of
  // 5000 and 0 give 0, a callback at once.
  platform::DWORD smallest = platform::INFINITE;
  for (const auto& child : children) {
    auto* timed = dynamic_cast<ITimeoutAction*>(child.get());
    if (!timed) continue;
    try {
      const platform::DWORD wish = timed->GetTimeout();
      if (wish < smallest) smallest = wish;
    } catch (const Exception& e) {
      LogError(e.GetMessage());
    } catch (...) {
      LogError(L"Unknown exception in Actions::GetTimeout");
    }
  }
  return smallest;
}

void Actions::OnTimeout() const {
  for (const auto& child : children) {
    auto* timed = dynamic_cast<ITimeoutAction*>(child.get());
    if (!timed) continue;
    try {
      timed->OnTimeout();
    } catch (const Exception& e) {
      LogError(e.GetMessage());
    } catch (...) {
      LogError(L"Unknown exception in Actions::OnTimeout");
    }
  }
}

void Actions::RunChildren(JobPtr& job, bool lastAction) const {
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The skip is used up before the child is reached, so one SkipNext skips exactly one child,
    // and Stop is still checked after the skipped child.
    if (job->GetSkipNext()) {
      job->PutSkipNext(false);
    } else {
      try {
        children[i]->Run(job, lastAction && i + 1 == children.size());
      } catch (const Win32Exception& e) {
        RecordFailure(job, *children[i], e.GetMessage(), e.GetErrorCode());
      } catch (const Exception& e) {
        RecordFailure(job, *children[i], e.GetMessage(), 0);
      } catch (...) {
        RecordFailure(job, *children[i], L"Unknown exception in ActionList::Run", 0);
      }
    }
    // Checked after each child, whether it ran, failed or was skipped, so a Stop set by any of
    // them ends the list there.
    if (job->GetStop()) break;
  }
}
