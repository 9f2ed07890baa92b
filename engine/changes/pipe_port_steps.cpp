/*
 * Do and Undo of the spooler-only pipe port steps; the add step keeps AddPipePort's result so that
 * Undo deletes only a port it made.
 */
#include "engine/changes/pipe_port_steps.h"

#include "engine/printing/printers.h"

AddPipePortStep::AddPipePortStep(const std::wstring& pipePortName) : port(pipePortName) {}

void AddPipePortStep::Do() { added = AddPipePort(port); }

void AddPipePortStep::Undo() {
  if (added) DeletePipePort(nullptr, port);
}

DeletePipePortStep::DeletePipePortStep(const std::wstring& pipePortName, platform::HWND owner)
    : port(pipePortName), owner(owner) {}

void DeletePipePortStep::Do() { DeletePipePort(owner, port); }

void DeletePipePortStep::Undo() { AddPipePort(port); }
