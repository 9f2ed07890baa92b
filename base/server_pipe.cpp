#include "base/server_pipe.h"

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {
constexpr wchar_t kSource[] = L"server_pipe.cpp";
}  // namespace

LogPipeRecord MakeLogPipeRecord(const std::wstring& text) {
  // The cut counts code units and may fall between the halves of a surrogate pair.
  std::u16string units = platform::WideToUtf16(text);
  if (units.size() > kLogPipeRecordTextUnits) units.resize(kLogPipeRecordTextUnits);
  LogPipeRecord record{};
  for (std::size_t i = 0; i < units.size(); ++i) {
    record[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    record[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  return record;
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
  const LogPipeRecord record = MakeLogPipeRecord(text);
  platform::DWORD written = 0;
  if (!platform::WriteFile(pipe_, record.data(), static_cast<platform::DWORD>(record.size()), &written, nullptr) &&
      platform::GetLastError() != platform::ERROR_NO_DATA) {
    throw Win32Exception(80, kSource);
  }
}
