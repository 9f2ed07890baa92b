#pragma once
// The only kind of port object: a virtual printer whose port is a named pipe. Held through
// shared pointers by the configuration and by the printer changes. Only the service starts
// one; from then on a listener always waits on the port's pipe (in the background until its
// first client comes, then on a thread of its own), and the jobs of the port are received and
// processed one at a time, in the order they connect.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/mutex.h"
#include "engine/ports/listener_counter.h"
#include "engine/ports/virtual_printer.h"
#include "platform/unique_fd.h"

class DrawnSerialNumber;
class JobInfo2Wrapper;
struct ListenerInstance;
struct ListenerStart;

class NamedPipeVirtualPrinter : public IVirtualPrinter {
 public:
  NamedPipeVirtualPrinter() = default;
  // A started port is stopped first: no listener outlives the object it serves.
  ~NamedPipeVirtualPrinter() override;

  const Tag& GetClassTag() const override;
  // "Port": the leaf "DriverName" (also when empty), then the port's "ActionList".
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Throws Win32Exception when the first listener thread cannot be made; a pipe that cannot
  // be created within 30 s is logged and the start goes on.
  void Start(Ports& context) override;
  // The same with a context that the port shares: a job keeps the context it began with alive
  // to its end.
  void Start(std::shared_ptr<Ports> context);
  // Gives a started port another context, without a pause in its listening: the jobs received
  // from now on run its Before and After lists, a job in progress finishes with those it began
  // with.
  void Rebind(std::shared_ptr<Ports> context);
  // Also lets go of the context.
  void Stop() override;
  // Whether the port listens: started, and not stopped.
  bool IsListening() const { return Context() != nullptr; }
  // Whether every listener has ended: a started port then no longer serves its pipe (a failure,
  // logged, ended the last one, or none could be started).
  bool HasNoListener() { return listenerCounter.None(); }
  // Starts a listener again on a started port that has none. Throws as Start.
  void ListenAgain() { StartListener(false); }
  void SetName(const std::wstring& name) override { list.SetLabel(name); }
  std::wstring GetName() const override { return list.GetDescription(); }
  // What a list lets through reaches the caller.
  void Run(JobPtr& job) override;
  void OnTimeout() override { list.actions.OnTimeout(); }
  platform::DWORD GetTimeout() override { return list.actions.GetTimeout(); }
  // Throws Win32Exception when the printer cannot be opened or read (1801 when there is none).
  std::wstring GetDriverName() override;

 private:
  friend class NamedPipeListener;

  // Makes a pipe instance and waits for its first client in the background; when that cannot
  // be, starts a listener thread and waits (up to 30 s) until its pipe instance exists.
  void StartListener(bool firstInstance);
  // Starts a listener thread, with the instance made for it when there is one (left with the
  // caller when it throws).
  std::shared_ptr<ListenerStart> LaunchListener(bool firstInstance, std::unique_ptr<ListenerInstance>& instance);
  // Takes one job from a connected pipe (or from none, after a time-out): finds it in the
  // spooler, copies its data to a spool file and processes it, holding the port's turn. A
  // connection that brings no job lets the turn go before it is drained (beforeDrain runs
  // first), and a processed job before its file is deleted, so that the next job does not wait
  // for that.
  void ReceiveFile(platform::HANDLE pipe, const std::wstring& portName, std::optional<MutexLock>& turn,
                   const std::function<void()>& beforeDrain);
  // Builds the job object from the fields, with the serial number drawn for it, and runs the
  // lists on it; logs every failure. A job that failed keeps its file (kept_jobs.h); one that
  // succeeded gives its file back, held, for the caller to delete.
  platform::UniqueFd ProcessFile(JobInfo2Wrapper job, const DrawnSerialNumber& serial);

  // The port's kernel objects are made at its first Start or Stop: a port that a reload reads,
  // finds unchanged and drops costs none.
  void MakeKernelObjects();
  std::unique_ptr<Event> stopEvent;  // set by Stop, never reset
  ListenerCounter listenerCounter;
  std::shared_ptr<Ports> Context() const;

  // Held by the listener that connects, finds and takes a job, and processes it.
  std::unique_ptr<Mutex> portMutex;
  mutable std::mutex contextLock_;
  std::shared_ptr<Ports> context_;  // none until Start and after Stop
};
