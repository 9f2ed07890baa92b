#pragma once
// The log thread of the service link: reads the routing service's log pipe and posts every
// record to the main window's controller as a log line.
#include <atomic>
#include <string>

#include "base/Thread.h"
#include "base/event.h"
#include "platform/win_types.h"

class wxEvtHandler;

class PipeControlMessenger : public Thread {
 public:
  // The thread is created suspended; Start runs it.
  PipeControlMessenger();
  ~PipeControlMessenger() override;

  void Start(wxEvtHandler* target);
  // Asks the thread to end; the request is kept until the thread's next wait takes it.
  void Stop();
  // Stops the thread and waits for its end; a thread never started is left to end unrun.
  void StopAndWait();
  // Posts the text as a log line, without one trailing control character.
  void Post(std::wstring text);

 private:
  platform::DWORD Run() override;
  void ConnectAndRead();
  void ReadLoop();
  void PauseBetweenAttempts();
  void ClosePipe();

  wxEvtHandler* target_ = nullptr;
  platform::HANDLE pipe_ = platform::INVALID_HANDLE_VALUE;
  Event stopEvent_{false};
  std::atomic<bool> stopRequested_{false};
  bool started_ = false;
};
