#pragma once
// The log thread of the service link: reads the routing service's log pipe and posts every
// record to the main window's controller as a log line.
#include <string>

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
  void ReadLoop();
  // About a second; busy: the pipe had every instance taken.
  void PauseBetweenAttempts(bool busy = false);
  void ClosePipe();

  platform::HANDLE pipe_ = platform::INVALID_HANDLE_VALUE;
};
