#pragma once
// The server end of the log pipe "\\.\pipe\velloranpipe" and the record it carries. The
// serving program creates the pipe (a message pipe in no-wait mode, so that a missing reader
// shows as ERROR_PIPE_LISTENING and a full pipe never holds up a logger) and owns its handle;
// LogPipeServer only connects and writes, one caller at a time.
#include <array>
#include <mutex>
#include <string>

#include "platform/io.h"

inline constexpr const wchar_t* kLogPipeName = L"\\\\.\\pipe\\velloranpipe";

// One record: 256 UTF-16LE code units, the text cut after its 126th unit, NUL-filled.
constexpr std::size_t kLogPipeRecordSize = 512;
constexpr std::size_t kLogPipeRecordTextUnits = 126;
using LogPipeRecord = std::array<unsigned char, kLogPipeRecordSize>;
LogPipeRecord MakeLogPipeRecord(const std::wstring& text);

class LogPipeServer {
 public:
  explicit LogPipeServer(platform::HANDLE pipe) : pipe_(pipe) {}
  LogPipeServer(const LogPipeServer&) = delete;
  LogPipeServer& operator=(const LogPipeServer&) = delete;

  // Writes the text to a connected reader; without one the text is dropped.
  void Send(const std::wstring& text);
  // Writes one record; a reader that has gone is no error.
  void Write(const std::wstring& text);
  // Whether a reader is connected. One that has gone is let go of, so that the next reader can
  // connect also while nothing is logged; nothing is written.
  bool HasReader();

 private:
  bool HasReaderLocked();
  void WriteLocked(const std::wstring& text);

  std::mutex lock_;
  platform::OVERLAPPED overlapped_{};
  platform::HANDLE pipe_;
};
