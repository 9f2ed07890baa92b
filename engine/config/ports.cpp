/*
 * Holds the configured ports and the global Before and After lists. It finds ports by pipe name,
 * keeps the moment of the earliest time-out for the listeners, and reads and writes the "Ports"
 * element. AddOrReplacePort, RemovePort and the exit of OnTimeout call TimeoutWishesChanged, so
 * the next ListenerTimeout asks every port again. While reading, BeginElement pushes a new port,
 * Before or After as the parser's handler. It records which one it pushed, so that ListBeingRead
 * can name it in notes and errors.
 */
#include "engine/config/ports.h"

#include <algorithm>

#include "base/exception.h"
#include "engine/ports/pipe_port.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
constexpr wchar_t kSource[] = L"ports.cpp";
const Tag kPortsTag("Ports");
const Tag kBeforeTag("Before");
const Tag kAfterTag("After");
const Tag kPortTag("Port");
}  // namespace

void Ports::AddOrReplacePort(Port port) {
  const std::wstring name = port->GetName();
  // Compares the names themselves, exactly. The removing and finding methods compare pipe names
  // instead.
  const auto same = std::find_if(portList.begin(), portList.end(), [&](const Port& p) { return p->GetName() == name; });
  if (same == portList.end()) {
    portList.push_back(std::move(port));
  } else {
    *same = std::move(port);
  }
  TimeoutWishesChanged();
}

std::vector<Ports::Port>::const_iterator Ports::FindByPipeName(const std::wstring& pipeName) const {
  return std::find_if(portList.begin(), portList.end(),
                      [&](const Port& p) { return PipePortName(p->GetName()) == pipeName; });
}

void Ports::RemovePort(const std::wstring& pipeName) {
  const auto found = FindByPipeName(pipeName);
  if (found == portList.end()) throw Exception(L"Port not found", 149, kSource);
  portList.erase(found);
  TimeoutWishesChanged();
}

Ports::Port Ports::FindPort(const std::wstring& pipeName) const {
  const auto found = FindByPipeName(pipeName);
  if (found == portList.end()) throw Exception(L"Port not found", 104, kSource);
  return *found;
}

platform::DWORD Ports::GetTimeout() const {
  // Starts at INFINITE, so an empty list yields INFINITE. Wishes of 5000 and INFINITE yield 5000.
  platform::DWORD smallest = platform::INFINITE;
  for (const auto& port : portList) smallest = std::min(smallest, port->GetTimeout());
  return smallest;
}

platform::DWORD Ports::ListenerTimeout() const {
  const std::lock_guard guard(wishLock_);
  const auto now = std::chrono::steady_clock::now();
  // The due moment is recomputed only after TimeoutWishesChanged. Otherwise the time left until it
  // is returned. Example: a wish of 1000 ms asked at t; a call at t+400 returns 600, and a call
  // after t+1000 returns 0.
  if (!wishesAsked_) {
    const platform::DWORD smallest = GetTimeout();
    due_.reset();
    if (smallest != platform::INFINITE) due_ = now + std::chrono::milliseconds(smallest);
    wishesAsked_ = true;
  }
  if (!due_) return platform::INFINITE;
  if (*due_ <= now) return 0;
  // Rounded up, so that a wait never ends before the due moment. For example, 0.3 ms left gives 1.
  return static_cast<platform::DWORD>(std::chrono::ceil<std::chrono::milliseconds>(*due_ - now).count());
}

void Ports::OnTimeout() {
  std::lock_guard<std::mutex> oneAtATime(timeoutLock_);
  // Asked again afterwards, also when the work failed: a wish that fell due is over.
  struct AskAgain {
    Ports& ports;
    // The destructor runs on a throw as well, so a failed port's time-out still marks the wishes
    // as changed.
    ~AskAgain() { ports.TimeoutWishesChanged(); }
  } askAgain{*this};
  // Ports run in list order; a port that throws leaves the later ports without their time-out
  // work.
  for (const auto& port : portList) port->OnTimeout();
}

void Ports::TimeoutWishesChanged() {
  const std::lock_guard guard(wishLock_);
  // Only the flag is cleared; due_ stays until the next ListenerTimeout replaces it.
  wishesAsked_ = false;
}

const Tag& Ports::GetClassTag() const { return kPortsTag; }

void Ports::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kPortsTag, attributes);
  stream.OpenTag(kBeforeTag, attributes);
  stream.WriteObject(before, attributes);
  stream.CloseTag(kBeforeTag);
  stream.OpenTag(kAfterTag, attributes);
  stream.WriteObject(after, attributes);
  stream.CloseTag(kAfterTag);
  for (const auto& port : portList) stream.WriteObject(*port, attributes);
  stream.CloseTag(kPortsTag);
}

void Ports::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  if (element.IsA(kPortTag)) {
    // The port is appended before its contents are read, so portList.back() is the port being
    // read.
    portList.push_back(std::make_shared<NamedPipeVirtualPrinter>());
    parser.PushHandler(*portList.back());
    reading_ = Reading::kPort;
  } else if (element.IsA(kBeforeTag)) {
    parser.PushHandler(before);
    reading_ = Reading::kBefore;
  } else if (element.IsA(kAfterTag)) {
    parser.PushHandler(after);
    reading_ = Reading::kAfter;
  } else {
    // Other elements push no handler and leave reading_ and the note place as they were.
    return;
  }
  // Asked when a note is made: a port's name, its list's label, is read after the port's start.
  parser.SetNotePlace([this] { return L" of " + ListBeingRead(); });
}

std::wstring Ports::ListBeingRead() const {
  switch (reading_) {
    case Reading::kPort:
      // Read at the moment it is called, so it shows the port's name as far as parsing has set it.
      return L"the printer \"" + portList.back()->GetName() + L"\"";
    case Reading::kBefore:
      return L"the Before list";
    case Reading::kAfter:
      return L"the After list";
    case Reading::kNothing:
      break;
  }
  return std::wstring();
}
