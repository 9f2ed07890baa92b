#pragma once
// What every action shares. Actions are always held through shared pointers of their concrete
// class; copies of action lists copy the pointers, so two lists may hold one action object.
#include <string>

#include "engine/job/job.h"
#include "engine/sxp/persist.h"
#include "platform/win_types.h"

// The console's window type. The engine only passes it on to the editor that the console
// installs (action_editor.h), so it builds and runs without a display.
class wxWindow;

// Flags that the editors pass down to the editors of nested actions.
struct EditContext {
  // Paths and printers are not checked against this machine and user (children of a RunAs).
  bool skipLocalChecks = false;
  // The name of the list is fixed (the global Before and After lists).
  bool lockName = false;
  // The target printer's driver kind, for the write-file editor's default extension.
  bool isTextDriver = false;
  bool isXpsDriver = false;
  bool isPdfDriver = false;
  // The virtual printer whose list holds the action; empty for the global Before and After lists.
  std::wstring printerName;
};

class IActionObject : public SXP::IPersistObj {
 public:
  // Carries the action out on the job; reports failure by throwing. lastAction is true only
  // for the action that runs last on the job's print file in the whole run.
  virtual void Run(JobPtr& job, bool lastAction) = 0;
  // Opens the action's dialog modally through the editor installed for its kind; true when
  // the user confirmed with OK and the settings were taken over.
  virtual bool Edit(wxWindow* parent, const EditContext& context);
  // The name of the kind's icon among the program's pictures.
  virtual std::wstring GetIcon() const = 0;
  // Display name of the kind.
  virtual std::wstring GetName() const = 0;
  // One-line summary of this action's settings.
  virtual std::wstring GetDescription() const = 0;
  // One-sentence description of the kind.
  virtual std::wstring GetHelpText() const = 0;
  // Whether the action can run now.
  virtual bool IsAvailable() const { return true; }
};

// Implemented besides IActionObject by the actions that want to be called back after a delay;
// found by a dynamic cast.
class ITimeoutAction {
 public:
  virtual ~ITimeoutAction() = default;
  // Milliseconds until OnTimeout is wanted: INFINITE for no wish, 0 for now.
  virtual platform::DWORD GetTimeout() = 0;
  virtual void OnTimeout() = 0;
};
