/*
 * Keeps spooler pipe ports and configuration port records in step by undoing the spooler side when
 * the configuration side fails. A failure of that undo is only logged, and the change's own error
 * is rethrown.
 */
#include "engine/changes/pipe_port_changes.h"

#include "base/exception.h"
#include "base/log.h"
#include "engine/changes/settings_change.h"
#include "engine/config/settings.h"
#include "engine/printing/printers.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {

void LogFailedRepair(const std::wstring& what, const std::wstring& problem) {
  Log::Instance().Error(what + L": " + problem, false, nullptr);
}

}  // namespace

void DeletePipePortAfterFailure(const std::wstring& pipePortName) {
  try {
    DeletePipePort(nullptr, pipePortName);
  } catch (const Exception& problem) {
    LogFailedRepair(L"The port " + pipePortName + L" could not be removed again", problem.GetMessage());
  }
}

void KeepPipePortOnlyIfDone(const std::wstring& pipePortName, bool portAdded, const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    // Only a port this change added is deleted; one that existed before stays.
    if (portAdded) DeletePipePortAfterFailure(pipePortName);
    throw;
  }
}

RemovedRecord RemovePipePortAndRecord(platform::HWND owner, const std::wstring& pipePortName) {
  {
    // A missing record is reported before anything changes.
    Settings present;
    present.Load();
    present.ports.FindPort(pipePortName);
  }

  DeletePipePort(owner, pipePortName);
  RemovedRecord removed;
  try {
    ChangeSettings([&](Ports& ports) {
      // The record and its index are taken in the same settings change that removes it; the index
      // is found by comparing pointers, so an undo can insert the record at the same place.
      removed.record = ports.FindPort(pipePortName);
      while (ports.portList[removed.position] != removed.record) ++removed.position;
      ports.RemovePort(pipePortName);
    });
  } catch (...) {
    // The pipe port is already deleted, so it is added back to keep port and record together
    // before the settings error goes on.
    try {
      AddPipePort(pipePortName);
    } catch (const Exception& problem) {
      LogFailedRepair(L"The port " + pipePortName + L" could not be added back", problem.GetMessage());
    }
    throw;
  }
  return removed;
}
