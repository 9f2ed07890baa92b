#pragma once
// The service's side of a pipe port, for tests: a pipe server that takes one job, reads all of
// it, then keeps the pipe open until released, so the job stays in the queue, printing, as
// long as the test wants; released, it confirms the job.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win_types.h"

class HoldingReader {
 public:
  explicit HoldingReader(const std::wstring& port);
  ~HoldingReader();
  HoldingReader(const HoldingReader&) = delete;
  HoldingReader& operator=(const HoldingReader&) = delete;

  bool HasRead();
  void WaitUntilRead();
  // Confirms the job and closes the reading end; the spooler then finishes the job.
  void Release();

 private:
  void Serve();

  std::wstring port_;
  platform::HANDLE pipe_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool read_ = false;
  bool released_ = false;
  std::thread thread_;
};
