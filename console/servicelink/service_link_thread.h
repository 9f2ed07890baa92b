#pragma once
// The life cycle both service-link threads share: created suspended, started with the handler
// their events go to, and stopped by a flag together with an auto-reset event that stays
// signalled until the thread's next wait takes it, so a stop is never lost whatever the
// thread is doing when it comes.
#include <atomic>

#include "base/Thread.h"
#include "base/event.h"
#include "platform/win_types.h"

class wxEvtHandler;

class ServiceLinkThread : public Thread {
 public:
  // Runs the thread; its events go to the target.
  void Start(wxEvtHandler* target);
  // Asks the thread to end; the request is kept until the thread's next wait takes it.
  void Stop();
  // Stops the thread and waits for its end; a thread never started is left to end unrun. Every
  // derived destructor calls it, since the thread's body uses the derived members.
  void StopAndWait();

 protected:
  ServiceLinkThread();

  bool StopRequested() const { return stopRequested_; }
  // The event a wait of the thread includes, so that a stop ends the wait.
  platform::HANDLE StopEvent() const { return stopEvent_.GetHandle(); }
  wxEvtHandler* Target() const { return target_; }

 private:
  wxEvtHandler* target_ = nullptr;
  Event stopEvent_{false};
  std::atomic<bool> stopRequested_{false};
  bool started_ = false;
};
