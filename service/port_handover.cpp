#include "service/port_handover.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "engine/sxp/out_stream.h"
#include "platform/codepage.h"

namespace {

// The port's element as the configuration file holds it: its name, driver and actions.
std::string RecordOf(const NamedPipeVirtualPrinter& port) {
  SXP::COutStream stream;
  stream.WriteObject(port, {});
  return stream.Bytes();
}

void Start(const Ports::Port& port, const std::shared_ptr<Ports>& context) {
  try {
    port->Start(context);
    return;
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
  } catch (const std::exception& error) {
    Log::Instance().Error(port->GetName() + L" cannot listen: " + platform::Utf8ToWide(error.what()), false, nullptr);
  }
  port->Stop();  // not listening, so that the next reload starts it anew
}

}  // namespace

void HandOverPorts(Settings* current, const std::shared_ptr<Settings>& next) {
  std::multimap<std::string, Ports::Port> listening;
  if (current != nullptr) {
    for (const auto& port : current->ports.portList) {
      if (port->IsListening()) listening.emplace(RecordOf(*port), port);
    }
  }
  std::vector<Ports::Port*> fresh;
  for (auto& port : next->ports.portList) {
    const auto same = listening.find(RecordOf(*port));
    if (same == listening.end()) {
      fresh.push_back(&port);
      continue;
    }
    port = same->second;
    listening.erase(same);
  }
  // What is left listening has gone or changed: its pipe is freed before a new port takes it.
  for (const auto& [record, port] : listening) port->Stop();
  const std::shared_ptr<Ports> context(next, &next->ports);
  for (auto& port : next->ports.portList) {
    if (port->IsListening()) port->Rebind(context);
  }
  for (Ports::Port* port : fresh) Start(*port, context);
}

void StopPorts(Settings& current) {
  for (const auto& port : current.ports.portList) port->Stop();
}
