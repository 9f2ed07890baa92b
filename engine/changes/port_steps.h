#pragma once
// The steps that change port records in the configuration together with their pipe ports in
// the spooler. Names are short port names (a printer's name) unless they say pipe port.
#include <memory>
#include <string>

#include "engine/actions/actions.h"
#include "engine/changes/pipe_port_changes.h"
#include "engine/changes/step.h"
#include "platform/shell/message_box.h"

class NamedPipeVirtualPrinter;

// Adds the port record of a new virtual printer with its actions, and its pipe port. A pipe
// port left over from an earlier attempt is reused; a record of the same name is replaced.
// Undo puts the configuration and the spooler back as they were.
class CreatePipePortStep : public Step {
 public:
  // The step shares the action objects of the list.
  CreatePipePortStep(const std::wstring& name, const Actions& actions);
  void Do() override;
  void Undo() override;

 private:
  std::wstring name;
  Actions actions;
  bool portAdded = false;
  std::shared_ptr<NamedPipeVirtualPrinter> replaced;
};

// Copies a port record under a new name (same actions, UID, and load-balancing flag) and adds
// the new name's pipe port. Undo removes both again.
class CopyPortStep : public Step {
 public:
  CopyPortStep(const std::wstring& source, const std::wstring& newName);
  void Do() override;
  void Undo() override;

 private:
  std::wstring source;
  std::wstring newName;
  std::shared_ptr<NamedPipeVirtualPrinter> replaced;
};

// Removes a port record and its pipe port. Undo adds the pipe port back and the very record
// that was removed, with its actions and all its settings, in its place.
class DeletePortStep : public Step {
 public:
  DeletePortStep(const std::wstring& pipePortName, platform::HWND owner);
  void Do() override;
  void Undo() override;

 private:
  std::wstring port;
  platform::HWND owner;
  RemovedRecord removed;
};
