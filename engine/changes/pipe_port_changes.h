#pragma once
// Pipe ports as the printer changes add and remove them. A change that adds a pipe port and
// then fails takes the port away again, and one that removed a port and then fails adds it
// back, so the spooler and the configuration change together or not at all.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/shell/message_box.h"
#include "platform/win_types.h"

class NamedPipeVirtualPrinter;

// Deletes the pipe port to put the spooler back after a failed change; a failure of its own is
// logged, since the change's own error is the one to report.
void DeletePipePortAfterFailure(const std::wstring& pipePortName);

// Runs the change; when it throws and the pipe port was added for it, deletes the port again.
void KeepPipePortOnlyIfDone(const std::wstring& pipePortName, bool portAdded, const std::function<void()>& change);

// A port record taken out of the configuration, whole, with its place in the list.
struct RemovedRecord {
  std::shared_ptr<NamedPipeVirtualPrinter> record;
  std::size_t position = 0;
};

// Removes a virtual printer's pipe port and its port record together: the pipe port first,
// then the record from the configuration as it is then; when the record cannot be removed the
// pipe port is added back. So a printer is never left without its record.
RemovedRecord RemovePipePortAndRecord(platform::HWND owner, const std::wstring& pipePortName);
