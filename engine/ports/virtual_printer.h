#pragma once
// The port object: a virtual printer's configuration record (its name, the name of its printer
// driver and its own action list), persisted as one "Port" element, and its service side: the
// listener on the port's pipe that takes the printer's jobs and runs the actions on them.
#include <string>

#include "engine/actions/actionlist.h"
#include "engine/sxp/persist.h"
#include "platform/win_types.h"

class Ports;

class IVirtualPrinter : public SXP::IPersistObj {
 public:
  // Starts listening on the port's pipe; the context gives the Before and After lists and the
  // time-outs, and must outlive the listening.
  virtual void Start(Ports& context) = 0;
  // Ends every listener at its next wait and returns once none is left (a job being received
  // or processed is finished first). A stopped port cannot be started again.
  virtual void Stop() = 0;
  // The port's name is its list's Label.
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetName() const = 0;
  // Runs the Before list, the port's own list and the After list on the job.
  virtual void Run(JobPtr& job) = 0;
  // Time-outs of the list's children (only the direct children, and theirs through them).
  virtual void OnTimeout() = 0;
  virtual platform::DWORD GetTimeout() = 0;
  // The driver of the printer that bears the port's name.
  virtual std::wstring GetDriverName() = 0;

  // The port's own actions.
  ActionList list;
  // Filled in before a backup; otherwise written back as it was read.
  std::wstring driverName;
};
