#pragma once
// Word from the ports' listeners that a port has taken a job: the jobs that wait to be sent
// again to that port go at once, rather than at their next try.
#include <set>
#include <string>

#include "platform/win_types.h"

// The ports (their pipes) whose takes are noted: those with jobs waiting to be sent to them
// again. None until the first call.
void NoteTakesOf(std::set<std::wstring> pipeNames);

// The port (its pipe) has taken a job. Cheap while the word from earlier takes is still unread,
// and when the port's takes are not noted: nobody is woken then.
void NoteJobTaken(const std::wstring& pipeName);

// The pipes of the ports that took a job since the last call.
std::set<std::wstring> TakeJobTakers();

// Signalled when a port has taken a job while none was noted; a wait consumes it.
platform::HANDLE JobTakenEvent();
