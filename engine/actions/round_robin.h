#pragma once
// The round-robin position of a load-balanced group: a REG_DWORD under the product key named
// by the group's UID, shared by every process and every group with that UID.
#include <functional>
#include <string>

#include "engine/actions/action.h"
#include "platform/win_types.h"

// Where the failures of one kind of group are reported: its source file and the line of each
// step.
struct RoundRobinSites {
  const wchar_t* source;
  unsigned makerKeyLine;
  unsigned productKeyLine;
  unsigned readLine;
  unsigned writeLine;
};

// Reads the counter (0 when missing), lets choose make the new position from it, stores that
// and returns it, all in one registry transaction, so that jobs running at the same time never
// get the same position. When choose throws, nothing is stored. Registry failures throw
// Win32Exception with the returned code.
platform::DWORD AdvanceRoundRobin(const std::wstring& uid, const RoundRobinSites& sites,
                                  const std::function<platform::DWORD(platform::DWORD stored)>& choose);

// Runs the child a load-balanced group chose. A failure anywhere inside it leaves the job failed
// for the group's parent, also when a nested group cleared Failed after the failure. A chosen
// action group without actions is logged, since the job then ends with nothing done.
void RunChosen(IActionObject& child, JobPtr& job, bool lastAction);
