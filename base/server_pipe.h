#pragma once
// The server end of the log pipe "\\.\pipe\velloranpipe" and the records it carries. The
// serving program creates the pipe (a message pipe in no-wait mode, so that a missing reader
// shows as ERROR_PIPE_LISTENING and a full pipe never holds up a logger) and owns its handle;
// LogPipeServer only connects and writes, one caller at a time.
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/io.h"

inline constexpr const wchar_t* kLogPipeName = L"\\\\.\\pipe\\velloranpipe";

// One record: 256 UTF-16LE code units, at most 126 of them text, NUL-filled.
constexpr std::size_t kLogPipeRecordSize = 512;
constexpr std::size_t kLogPipeRecordTextUnits = 126;
using LogPipeRecord = std::array<unsigned char, kLogPipeRecordSize>;

// A longer text travels in several records: the first holds its first 126 code units, each
// further one this mark and the next 125 units, so that a reader joins them again. The log
// writes no control character, so neither an entry nor a line of program output begins with
// the mark; a reader that does not join records shows each further one as a line of its own,
// its mark as a blank.
inline constexpr char16_t kLogPipeContinuationMark = u'\t';

// The records of the text. A cut never parts the halves of a surrogate pair: the record before
// it then holds one unit less.
std::vector<LogPipeRecord> MakeLogPipeRecords(const std::wstring& text);
// The record's text units up to its first NUL.
std::u16string LogPipeRecordUnits(const LogPipeRecord& record);
// Whether a record whose text has that many units may be continued by the next record.
constexpr bool MayBeContinued(std::size_t textUnits) { return textUnits + 1 >= kLogPipeRecordTextUnits; }

class LogPipeServer {
 public:
  explicit LogPipeServer(platform::HANDLE pipe) : pipe_(pipe) {}
  LogPipeServer(const LogPipeServer&) = delete;
  LogPipeServer& operator=(const LogPipeServer&) = delete;

  // Writes the text to a connected reader; without one the text is dropped.
  void Send(const std::wstring& text);
  // Writes the text's records; a reader that has gone is no error.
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
