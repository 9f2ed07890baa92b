#pragma once
// The log thread of the service link: reads the routing service's log pipe and posts every
// entry to the main window's controller as a log line, joining the records that carry a long
// entry.
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "console/servicelink/service_link_thread.h"
#include "platform/win_types.h"

class PipeControlMessenger : public ServiceLinkThread {
 public:
  ~PipeControlMessenger() override;

  // Posts the text as a log line, without one trailing control character.
  void Post(std::wstring text);

 private:
  platform::DWORD Run() override;
  void ConnectAndRead();
  // Reads until the pipe ends or the thread is stopped; whether a record came.
  bool ReadLoop();
  // Waits for the pending read or the stop; an entry held meanwhile is posted once its
  // continuation is overdue.
  platform::DWORD WaitForRecord(std::optional<std::u16string>& held);
  void PostEntry(std::optional<std::u16string>& held);
  // About a second; busy: the pipe had every instance taken.
  void PauseBetweenAttempts(bool busy = false);
  void ClosePipe();

  platform::HANDLE pipe_ = platform::INVALID_HANDLE_VALUE;
  // Open from the first attempt on, so that the event stays set while no service has it open,
  // and a service that starts knows that a console waits for it.
  std::unique_ptr<EventClientConnect> clientConnect_;
};
