#include "engine/changes/port_steps.h"

#include <algorithm>

#include "base/exception.h"
#include "engine/changes/pipe_port_changes.h"
#include "engine/changes/settings_change.h"
#include "engine/config/ports.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/printers.h"

namespace {
// Messages name configtransactions.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"configtransactions.cpp";

// The record of that short name, or null.
std::shared_ptr<NamedPipeVirtualPrinter> RecordNamed(const Ports& ports, const std::wstring& name) {
  for (const auto& port : ports.portList) {
    if (port->GetName() == name) return port;
  }
  return nullptr;
}

// Puts back the record that a step replaced, or removes the step's own record.
void RestoreRecord(Ports& ports, const std::wstring& name, const std::shared_ptr<NamedPipeVirtualPrinter>& replaced) {
  if (replaced) {
    ports.AddOrReplacePort(replaced);
  } else if (RecordNamed(ports, name)) {
    ports.RemovePort(PipePortName(name));
  }
}

}  // namespace

CreatePipePortStep::CreatePipePortStep(const std::wstring& name, const Actions& actions)
    : name(name), actions(actions) {}

void CreatePipePortStep::Do() {
  const std::wstring pipePort = PipePortName(name);
  // The pipe port comes first, so a spooler failure leaves the configuration untouched.
  const platform::DWORD error = TryAddPipePort(pipePort);
  if (error != platform::ERROR_SUCCESS && error != platform::ERROR_INVALID_PARAMETER) {
    throw Win32Exception(error, 41, kSource);
  }
  portAdded = error == platform::ERROR_SUCCESS;
  KeepPipePortOnlyIfDone(pipePort, portAdded, [&] {
    ChangeSettings([&](Ports& ports) {
      auto record = std::make_shared<NamedPipeVirtualPrinter>();
      record->SetName(name);
      record->list.actions.children = actions.children;
      replaced = RecordNamed(ports, name);
      ports.AddOrReplacePort(record);
    });
  });
}

void CreatePipePortStep::Undo() {
  ChangeSettings([&](Ports& ports) { RestoreRecord(ports, name, replaced); });
  // A pipe port that was there before the step stays.
  if (portAdded) DeletePipePort(nullptr, PipePortName(name));
}

CopyPortStep::CopyPortStep(const std::wstring& source, const std::wstring& newName)
    : source(source), newName(newName) {}

void CopyPortStep::Do() {
  const std::wstring pipePort = PipePortName(newName);
  const platform::DWORD error = TryAddPipePort(pipePort);
  if (error != platform::ERROR_SUCCESS) throw Win32Exception(error, 155, kSource);
  KeepPipePortOnlyIfDone(pipePort, true, [&] {
    ChangeSettings([&](Ports& ports) {
      const auto original = ports.FindPort(PipePortName(source));
      auto copy = std::make_shared<NamedPipeVirtualPrinter>();
      // The copy keeps the list's UID, and with it the round-robin position, but not the
      // driver name.
      copy->list = original->list;
      copy->SetName(newName);
      replaced = RecordNamed(ports, newName);
      ports.AddOrReplacePort(copy);
    });
  });
}

void CopyPortStep::Undo() {
  ChangeSettings([&](Ports& ports) { RestoreRecord(ports, newName, replaced); });
  DeletePipePort(nullptr, PipePortName(newName));
}

DeletePortStep::DeletePortStep(const std::wstring& pipePortName, platform::HWND owner)
    : port(pipePortName), owner(owner) {}

void DeletePortStep::Do() { removed = RemovePipePortAndRecord(owner, port); }

void DeletePortStep::Undo() {
  const platform::DWORD error = TryAddPipePort(port);
  if (error != platform::ERROR_SUCCESS) throw Win32Exception(error, 238, kSource);
  KeepPipePortOnlyIfDone(port, true, [&] {
    ChangeSettings([&](Ports& ports) {
      if (RecordNamed(ports, removed.record->GetName())) {
        ports.AddOrReplacePort(removed.record);
        return;
      }
      const auto place = std::min(removed.position, ports.portList.size());
      ports.portList.insert(ports.portList.begin() + static_cast<std::ptrdiff_t>(place), removed.record);
    });
  });
}
