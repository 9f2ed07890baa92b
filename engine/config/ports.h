#pragma once
// The configured ports with the global Before and After lists (element "Ports").
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/actionlist.h"
#include "engine/ports/named_pipe_virtual_printer.h"
#include "engine/ports/pipe_port.h"

class Ports : public SXP::IPersistObj {
 public:
  using Port = std::shared_ptr<NamedPipeVirtualPrinter>;

  // Replaces the first port of the same name (compared exactly) in its place; appends a port
  // whose name is new.
  void AddOrReplacePort(Port port);
  // Pipe names are PipePortName of a port's name.
  // Removes the first port whose pipe name is the argument exactly; "Port not found" otherwise.
  void RemovePort(const std::wstring& pipeName);
  // The first port whose pipe name is the argument exactly; "Port not found" otherwise.
  Port FindPort(const std::wstring& pipeName) const;

  // The smallest time-out wish of the ports (not of Before and After); INFINITE for none.
  platform::DWORD GetTimeout() const;
  // GetTimeout as the listeners wait for it: asked once, and the moment it names kept, so that
  // the listeners of a thousand ports do not each ask every port on every wake.
  // TimeoutWishesChanged makes the next call ask again.
  platform::DWORD ListenerTimeout() const;
  // The time-out work of every port in order. Every listener calls this when the shared wait
  // ends, so the calls are taken one at a time.
  void OnTimeout();
  // What the ports wish may have changed: a job ran, or the ports or their lists changed.
  void TimeoutWishesChanged();

  const Tag& GetClassTag() const override;
  // Before, After, then every port in list order.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser&, SXP::IElement&) override {}

  // Where a reading of the element stands: the list it began last ("the printer "Office"",
  // "the Before list"), for a failure or a note inside that list; empty before any list begins.
  std::wstring ListBeingRead() const;

  std::vector<Port> portList;
  // Run before and after every port's own list.
  ActionList before;
  ActionList after;

 private:
  enum class Reading { kNothing, kBefore, kAfter, kPort };
  Reading reading_ = Reading::kNothing;

  std::vector<Port>::const_iterator FindByPipeName(const std::wstring& pipeName) const;

  std::mutex timeoutLock_;
  mutable std::mutex wishLock_;
  mutable bool wishesAsked_ = false;
  // When the earliest wish falls due; none when no port wishes a time-out.
  mutable std::optional<std::chrono::steady_clock::time_point> due_;
};
