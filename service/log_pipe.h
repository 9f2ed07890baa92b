#pragma once
// The log pipe as the service serves it: created when the service starts, with its server end
// installed in the log, so that every entry of the service reaches a watching console.
//
// The pipe has one instance, taken from a reader's open until the service lets go of it. A
// console sets EventClientConnect before each attempt to open the pipe: the service answers it
// by letting go of a reader that has gone, so that a console closed or killed and started again
// connects also while the service logs nothing.
#include <memory>

#include "base/event.h"
#include "base/noncopyable.h"
#include "base/server_pipe.h"
#include "base/smarthandle.h"

class ServedLogPipe : public Noncopyable {
 public:
  // Creates the pipe and installs its server end. Throws Win32Exception when the pipe cannot be
  // created (an instance of the service that is still ending is waited for a while). When a
  // console is trying to connect, waits for it a moment, so that it reads the service's first
  // entries too.
  ServedLogPipe();
  // Removes the server end from the log, then closes the pipe.
  ~ServedLogPipe();

  // Signalled when a console is about to try to open the pipe.
  platform::HANDLE ConsoleTryingToConnect() const { return clientConnect_.GetHandle(); }
  // Answers ConsoleTryingToConnect: resets it and lets go of a reader that has gone; a reader
  // still there keeps the pipe. A failure is logged.
  void AnswerConsole();

 private:
  void WaitForTryingConsole();

  EventClientConnect clientConnect_;
  SmartHandle pipe_;
  std::unique_ptr<LogPipeServer> server_;
};
