/*
 * Cuts log text into 512-byte records and writes them to the pipe. MakeLogPipeRecords converts the
 * text to UTF-16 and fills one record per piece, and LogPipeRecordUnits reads a record's text
 * back. Each public LogPipeServer call holds lock_ around its Locked helpers, so one text's
 * records are never interleaved with another caller's on this server.
 */
#include "base/server_pipe.h"

#include <algorithm>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {
constexpr wchar_t kSource[] = L"server_pipe.cpp";

// Low byte first; the zero-filled record leaves every unused byte NUL, which ends the text for
// LogPipeRecordUnits.
LogPipeRecord RecordOf(const std::u16string& units) {
  LogPipeRecord record{};
  for (std::size_t i = 0; i < units.size(); ++i) {
    record[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    record[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  return record;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::vector<LogPipeRecord> MakeLogPipeRecords(const std::wstring& text) {
  const std::u16string units = platform::WideToUtf16(text);
  std::vector<LogPipeRecord> records;
  std::size_t next = 0;
  // A do-while, so an empty text still sends one record, all NUL.
  do {
    std::u16string piece = records.empty() ? u"" : std::u16string(1, kLogPipeContinuationMark);
    // For 300 units the first cut ends at 126, the second at 126 + 125 = 251 and the third at 300,
    // giving records of 126, 1 + 125 and 1 + 49 units.
    std::size_t end = std::min(units.size(), next + kLogPipeRecordTextUnits - piece.size());
    // The test end > next + 1 keeps at least one unit in each record, so the loop always advances.
    if (end < units.size() && end > next + 1 && IsHighSurrogate(units[end - 1])) --end;
    piece.append(units, next, end - next);
    records.push_back(RecordOf(piece));
    next = end;
  } while (next < units.size());
  return records;
}

std::u16string LogPipeRecordUnits(const LogPipeRecord& record) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < record.size(); i += 2) {
    const auto unit = static_cast<char16_t>(record[i] | record[i + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

void LogPipeServer::Send(const std::wstring& text) {
  const std::lock_guard guard(lock_);
  if (HasReaderLocked()) WriteLocked(text);
}

void LogPipeServer::Write(const std::wstring& text) {
  const std::lock_guard guard(lock_);
  WriteLocked(text);
}

bool LogPipeServer::HasReader() {
  const std::lock_guard guard(lock_);
  return HasReaderLocked();
}

bool LogPipeServer::HasReaderLocked() {
  if (platform::ConnectNamedPipe(pipe_, &overlapped_) || platform::GetLastError() == platform::ERROR_PIPE_CONNECTED) {
    return true;
  }
  switch (platform::GetLastError()) {
    // The reader has closed its end; disconnecting lets the next reader connect.
    case platform::ERROR_NO_DATA:
      platform::DisconnectNamedPipe(pipe_);
      return false;
    case platform::ERROR_PIPE_LISTENING:
      return false;
    default:
      throw Win32Exception(60, kSource);
  }
}

void LogPipeServer::WriteLocked(const std::wstring& text) {
  for (const LogPipeRecord& record : MakeLogPipeRecords(text)) {
    platform::DWORD written = 0;
    if (!platform::WriteFile(pipe_, record.data(), static_cast<platform::DWORD>(record.size()), &written, nullptr)) {
      if (platform::GetLastError() != platform::ERROR_NO_DATA) throw Win32Exception(80, kSource);
      return;
    }
    // A full pipe dropped the record: the rest would continue a text its reader never had.
    if (written != record.size()) return;
  }
}
