#pragma once
// Pipe ports added or deleted in the spooler alone, without port records: the steps with which
// a restore replaces every pipe port of the machine.
#include <string>

#include "engine/changes/step.h"
#include "platform/shell/message_box.h"

// Adds the pipe port; one that exists already is reused (and logged) and stays after Undo.
class AddPipePortStep : public Step {
 public:
  explicit AddPipePortStep(const std::wstring& pipePortName);
  void Do() override;
  void Undo() override;

 private:
  std::wstring port;
  bool added = false;
};

// Deletes the pipe port, waiting while the spooler does not know it; Undo adds it again.
class DeletePipePortStep : public Step {
 public:
  DeletePipePortStep(const std::wstring& pipePortName, platform::HWND owner);
  void Do() override;
  void Undo() override;

 private:
  std::wstring port;
  platform::HWND owner;
};
