#pragma once
// The status thread of the service link: posts the routing service's state to the main
// window's controller when the thread starts and whenever the service signals a change.
#include <atomic>

#include "base/Thread.h"
#include "base/event.h"
#include "platform/win_types.h"

class wxEvtHandler;

class ServiceStatusMessenger : public Thread {
 public:
  // The thread is created suspended; Start runs it.
  ServiceStatusMessenger();
  ~ServiceStatusMessenger() override;

  void Start(wxEvtHandler* target);
  // Asks the thread to end; the request is kept until the thread's next wait takes it.
  void Stop();
  // Stops the thread and waits for its end; a thread never started is left to end unrun.
  void StopAndWait();
  void PostStatus();

 private:
  platform::DWORD Run() override;
  // The service's state, or 0 (unknown) when it cannot be read.
  platform::DWORD ReadState();

  Event stopEvent_{false};
  std::atomic<bool> running_{false};
  wxEvtHandler* target_ = nullptr;
  platform::DWORD lastPosted_ = 0;
  bool started_ = false;
};
