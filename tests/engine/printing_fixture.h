#pragma once
// A machine of the test's own with a driver, whose pauses are counted instead of slept, and a
// reader that serves a pipe port the way the service does.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/last_error.h"
#include "platform/pipe.h"
#include "support/print_spooler.h"

using namespace test_spooler;

class PrintingTest : public EngineTest {
 protected:
  PrintingTest() {
    AddDriver(kDriver);
    previousSleep_ = platform::SetSleepHook([this](platform::DWORD milliseconds) {
      sleeps_.push_back(milliseconds);
      if (onSleep_) onSleep_(sleeps_.size());
    });
  }
  ~PrintingTest() override {
    platform::SetSleepHook(previousSleep_);
    platform::WaitForJobDeliveries();
  }

  // The lines of the log that hold the text.
  std::size_t LogLinesWith(const std::string& text) const {
    std::ifstream log(machine_.Path("test.log"), std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos;
    return count;
  }

  std::vector<platform::DWORD> sleeps_;
  std::function<void(std::size_t pause)> onSleep_;  // runs at each pause, counted from 1

 private:
  platform::SleepHook previousSleep_;
};

// Serves one job on a pipe port: reads all of it, then keeps the pipe open until released, so
// the job stays in the queue, printing, as long as the test wants.
class HoldingReader {
 public:
  explicit HoldingReader(const std::wstring& port)
      : port_(port),
        pipe_(platform::CreateNamedPipeW(port, platform::PIPE_ACCESS_INBOUND, 0, 1, 16384, 16384,
                                         platform::INFINITE, nullptr)),
        thread_([this] { Serve(); }) {}
  ~HoldingReader() {
    Release();
    if (!HasRead()) {  // nobody printed: a client of our own ends the wait for one
      platform::CloseHandle(
          platform::CreateFileW(port_, platform::GENERIC_WRITE, 0, nullptr, platform::OPEN_EXISTING, 0, nullptr));
    }
    thread_.join();
    platform::CloseHandle(pipe_);
  }

  bool HasRead() {
    std::lock_guard guard(lock_);
    return read_;
  }
  void WaitUntilRead() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return read_; });
  }
  // Closes the reading end; the spooler then finishes the job.
  void Release() {
    std::lock_guard guard(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  void Serve() {
    if (platform::ConnectNamedPipe(pipe_, nullptr) || platform::GetLastError() == platform::ERROR_PIPE_CONNECTED) {
      char buffer[4096];
      platform::DWORD got = 0;
      while (platform::ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr)) {
      }
    }
    std::unique_lock guard(lock_);
    read_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_; });
    platform::DisconnectNamedPipe(pipe_);
  }

  std::wstring port_;
  platform::HANDLE pipe_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool read_ = false;
  bool released_ = false;
  std::thread thread_;
};
