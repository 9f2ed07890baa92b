#include "service/listening_ports.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "engine/ports/error_bursts.h"
#include "engine/sxp/out_stream.h"
#include "platform/codepage.h"

namespace {

// The port's element as the configuration file holds it: its name, driver and actions.
std::string RecordOf(const NamedPipeVirtualPrinter& port) {
  SXP::COutStream stream;
  stream.WriteObject(port, {});
  return stream.Bytes();
}

// Ports that a starter thread takes on, at the least: fewer are started on the caller's own.
constexpr std::size_t kPortsPerStarter = 32;
// A start is mostly system calls, many of which wait for the one folder that every pipe's
// socket is made in: several starters per processor overlap those waits.
constexpr unsigned kStartersPerProcessor = 4;
constexpr unsigned kMostStarters = 32;

// Runs a start of the port; what keeps it from listening is logged, once per burst, as the
// start is tried again while the service serves the port.
template <typename StartWork>
void TryToListen(const Ports::Port& port, StartWork start) {
  std::wstring failure;
  try {
    start();
    return;
  } catch (const Exception& error) {
    failure = error.GetMessage();
  } catch (const std::exception& error) {
    failure = port->GetName() + L" cannot listen: " + platform::Utf8ToWide(error.what());
  } catch (...) {
    failure = port->GetName() + L" cannot listen: unknown exception";
  }
  LogConnectionError(failure, failure);
}

void Start(const Ports::Port& port, const std::shared_ptr<Ports>& context) {
  TryToListen(port, [&] { port->Start(context); });
}

// Starts the ports on several threads at once: each start makes its port's pipe, and a
// thousand of those one after the other would make the start slow.
void StartTogether(const std::vector<Ports::Port*>& ports, const std::shared_ptr<Ports>& context) {
  std::atomic<std::size_t> next{0};
  const auto startSome = [&] {
    for (std::size_t at = next++; at < ports.size(); at = next++) Start(*ports[at], context);
  };
  const std::size_t wanted =
      std::min(kStartersPerProcessor * std::max(1u, std::thread::hardware_concurrency()), kMostStarters);
  std::vector<std::thread> starters;
  for (std::size_t more = std::min(wanted, ports.size() / kPortsPerStarter); more > 1; --more) {
    starters.emplace_back(startSome);
  }
  startSome();
  for (auto& starter : starters) starter.join();
}

}  // namespace

void ListeningPorts::HandOver(const std::shared_ptr<Settings>& next) {
  std::multimap<std::string, Ports::Port> kept;
  std::vector<std::pair<std::string, Ports::Port*>> fresh;
  for (auto& port : next->ports.portList) {
    std::string record = RecordOf(*port);
    const auto same = listening_.find(record);
    if (same == listening_.end()) {
      fresh.emplace_back(std::move(record), &port);
      continue;
    }
    port = same->second;
    kept.emplace(std::move(record), port);
    listening_.erase(same);
  }
  // What is left listening has gone or changed: its pipe is freed before a new port takes it.
  StopAll();
  listening_ = std::move(kept);
  const std::shared_ptr<Ports> context(next, &next->ports);
  for (const auto& [record, port] : listening_) port->Rebind(context);
  RestartStopped();

  // A name that two ports bear is served by the first of them, as when they start in order.
  std::set<std::wstring> names;
  std::vector<Ports::Port*> firsts;
  std::vector<Ports::Port*> repeated;
  for (const auto& [record, port] : fresh)
    (names.insert((*port)->GetName()).second ? firsts : repeated).push_back(port);
  StartTogether(firsts, context);
  for (Ports::Port* port : repeated) Start(*port, context);
  for (auto& [record, port] : fresh) {
    if ((*port)->IsListening()) listening_.emplace(std::move(record), *port);
  }
}

void ListeningPorts::RestartStopped() {
  // A port whose name another port serves stays as it is: the name is served.
  std::set<std::wstring> served;
  for (const auto& [record, port] : listening_) {
    if (!port->HasNoListener()) served.insert(port->GetName());
  }
  for (const auto& [record, port] : listening_) {
    TryToListen(port, [&] {
      if (!port->IsListening() || !port->HasNoListener() || served.count(port->GetName()) != 0) return;
      const std::wstring text = port->GetName() + L" has no listener left; it listens again";
      LogConnectionError(text, text);
      port->ListenAgain();
    });
  }
}

void ListeningPorts::StopAll() {
  for (const auto& [record, port] : listening_) port->Stop();
  listening_.clear();
}
