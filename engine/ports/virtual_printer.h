#pragma once
// The port object: a virtual printer's configuration record (its name, the name of its printer
// driver and its own action list), persisted as one "Port" element. The service side (Start,
// Stop and Run: the listener on the port's pipe and the job intake) joins this interface with
// the listener.
#include <string>

#include "engine/actions/actionlist.h"
#include "engine/sxp/persist.h"
#include "platform/win_types.h"

class IVirtualPrinter : public SXP::IPersistObj {
 public:
  // The port's name is its list's Label.
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetName() const = 0;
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
