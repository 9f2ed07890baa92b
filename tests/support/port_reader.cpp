/*
 * Serves one pipe connection on a thread. The constructor makes a single-instance inbound pipe and
 * starts Serve, which reads until the writer stops, sets read_, and then waits for Release before
 * confirming and disconnecting. The destructor releases, unblocks a Serve still waiting for a
 * client, and joins.
 */
#include "support/port_reader.h"

#include "platform/files/file.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

HoldingReader::HoldingReader(const std::wstring& port)
    : port_(port),
      pipe_(platform::CreateNamedPipeW(port, platform::PIPE_ACCESS_INBOUND, 0, 1, 16384, 16384, platform::INFINITE,
                                       nullptr)),
      thread_([this] { Serve(); }) {}

HoldingReader::~HoldingReader() {
  Release();
  if (!HasRead()) {  // nobody printed: a client of our own ends the wait for one
    platform::CloseHandle(
        platform::CreateFileW(port_, platform::GENERIC_WRITE, 0, nullptr, platform::OPEN_EXISTING, 0, nullptr));
  }
  thread_.join();
  platform::CloseHandle(pipe_);
}

bool HoldingReader::HasRead() {
  std::lock_guard guard(lock_);
  return read_;
}

void HoldingReader::WaitUntilRead() {
  std::unique_lock guard(lock_);
  changed_.wait(guard, [this] { return read_; });
}

void HoldingReader::Release() {
  std::lock_guard guard(lock_);
  released_ = true;
  changed_.notify_all();
}

void HoldingReader::Serve() {
  // A client that connected before this call makes it fail with ERROR_PIPE_CONNECTED, which still
  // counts as connected.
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
  platform::ConfirmNamedPipeData(pipe_);
  platform::DisconnectNamedPipe(pipe_);
}
