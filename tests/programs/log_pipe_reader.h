#pragma once
// The service's log pipe read as a console reads it: opened with EventClientConnect set before
// each attempt, one attempt a second, and read one record at a time.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "base/event.h"
#include "base/server_pipe.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"

// The pipe, open for overlapped reads, or INVALID_HANDLE_VALUE after the attempts; attempts
// tells how many were made.
inline platform::HANDLE OpenLogPipeAsConsole(int mostAttempts, int& attempts) {
  EventClientConnect clientConnect;
  for (attempts = 1;; ++attempts) {
    clientConnect.Set();
    const platform::HANDLE pipe =
        platform::CreateFileW(kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                              platform::OPEN_EXISTING, platform::FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe != platform::INVALID_HANDLE_VALUE || attempts == mostAttempts) return pipe;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    clientConnect.Pulse();
  }
}

// One record of the log pipe: its text, or nothing when the pipe ended or stayed silent for 10 s.
inline std::optional<std::wstring> ReadLogRecord(platform::HANDLE pipe) {
  LogPipeRecord record{};
  platform::OVERLAPPED overlapped{};
  platform::DWORD read = 0;
  if (!platform::ReadFile(pipe, record.data(), record.size(), &read, &overlapped)) {
    if (platform::GetLastError() != platform::ERROR_IO_PENDING) return std::nullopt;
    if (platform::WaitForSingleObject(pipe, 10000) != platform::WAIT_OBJECT_0) {
      platform::CancelIo(pipe);
      platform::GetOverlappedResult(pipe, &overlapped, &read, 1);
      return std::nullopt;
    }
    if (!platform::GetOverlappedResult(pipe, &overlapped, &read, 0)) return std::nullopt;
  }
  std::u16string units;
  for (std::size_t i = 0; i + 1 < read && (record[i] != 0 || record[i + 1] != 0); i += 2) {
    units += static_cast<char16_t>(record[i] | record[i + 1] << 8);
  }
  return platform::Utf16ToWide(units);
}

// Reads records until one holds the text; false when the pipe ended or went silent first.
inline bool ReadLogUntil(platform::HANDLE pipe, const std::wstring& text) {
  while (const auto record = ReadLogRecord(pipe)) {
    if (record->find(text) != std::wstring::npos) return true;
  }
  return false;
}
