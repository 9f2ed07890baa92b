/*
 * Keeps the round-robin position of load-balanced groups in the registry and runs the child a
 * group picks. AdvanceRoundRobin opens the product key, then reads, chooses and writes the
 * position within one transaction. RunChosen logs a chosen action group that is empty, and marks
 * the job failed when the child's run recorded a failure.
 */
#include "engine/actions/round_robin.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "engine/actions/actionlist.h"
#include "engine/job/job.h"

using namespace platform;

DWORD AdvanceRoundRobin(const std::wstring& uid, const RoundRobinSites& sites,
                        const std::function<DWORD(DWORD stored)>& choose) {
  RegistryKey product;
  ProductKeyStep failedStep{};
  // The failed step decides which of the caller's lines the exception names: the maker key's or
  // the product key's.
  if (const LONG made = CreateProductKey(product, failedStep)) {
    throw Win32Exception(static_cast<DWORD>(made),
                         failedStep == ProductKeyStep::kMaker ? sites.makerKeyLine : sites.productKeyLine,
                         sites.source);
  }
  // A failure of the transaction itself counts as a failed read.
  unsigned failedLine = sites.readLine;
  DWORD chosen = 0;
  const LONG result = RegTransaction([&]() -> LONG {
    DWORD stored = 0;
    const LONG read = ReadRegistryDword(product.Get(), uid, stored);
    // A missing value is not an error: stored stays 0, so with three children the first choice
    // asks from 0 and gets position 1.
    if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND) return read;
    chosen = choose(stored);
    // The line is moved only after choose returns, so a failed write names writeLine while a
    // failed read names readLine.
    failedLine = sites.writeLine;
    return WriteRegistryDword(product.Get(), uid, chosen);
  });
  if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), failedLine, sites.source);
  return chosen;
}

void RunChosen(IActionObject& child, JobPtr& job, bool lastAction) {
  // Otherwise a job given to a group without actions would end without a word in the log.
  if (const auto* group = dynamic_cast<const ActionList*>(&child); group != nullptr && group->IsEmpty()) {
    Log::Instance().Message(L"The job " + std::to_wstring(job->GetID()) + L" of the printer \"" +
                                job->GetPrinterName() + L"\" went to the action group \"" + group->label +
                                L"\", which has no actions: nothing was done with it.",
                            false, nullptr);
  }
  // Taking the mark before the run means only failures of this child count.
  const std::uint32_t mark = job->FailureMark();
  child.Run(job, lastAction);
  // Failed is set again even when a nested group cleared it after its failure.
  if (job->FailedSince(mark)) job->PutFailed(true);
}
