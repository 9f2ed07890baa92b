#include "base/log.h"

#include <algorithm>
#include <cstdio>

#include "base/exception.h"
#include "base/exeversioninfo.h"
#include "base/mutex.h"
#include "base/registry.h"
#include "base/server_pipe.h"
#include "base/smarthandle.h"
#include "base/stringtools.h"
#include "platform/accounts/impersonation.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace {
constexpr wchar_t kSource[] = L"log.cpp";

constexpr const wchar_t* kDefaultLogFile = L"vllog.txt";
// A file larger than this is moved aside before the next entry; one of exactly this size is not.
constexpr std::int64_t kRotationSize = 10485760;
constexpr const char* kHeader =
    "Tamsery - Velloran Log File\n"
    "www.tamsery.example/velloran\n"
    "\n"
    "Date       Time     Description\n";
constexpr mode_t kOwnerOnly = 0600;
constexpr platform::DWORD kShareAll =
    platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE | platform::FILE_SHARE_DELETE;

// The log file is a text file as Windows writes one: every line ends in CR LF.
std::string ToTextMode(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void WriteText(platform::HANDLE file, const std::string& text) {
  const std::string stored = ToTextMode(text);
  platform::DWORD written = 0;
  platform::WriteFile(file, stored.data(), static_cast<platform::DWORD>(stored.size()), &written, nullptr);
}

void WriteToStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The key is only read, never created; a value that is missing or not a NUL-terminated string
// of at most 259 characters selects the default.
std::wstring ReadLogFilePath() {
  RegistryKey key;
  if (key.Open(kProductKeyPath, platform::KEY_READ) != 0) return kDefaultLogFile;
  std::wstring path;
  return ReadRegistryString(key.Get(), L"LogFile", path) == 0 ? path : kDefaultLogFile;
}

platform::HANDLE OpenForAppend(const std::wstring& path) {
  return platform::CreateFileW(path, platform::FILE_APPEND_DATA, kShareAll, nullptr, platform::OPEN_EXISTING,
                               platform::FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string FormatEntryLine(const platform::SYSTEMTIME& time, const std::string& build, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u/%02u/%02u %02u:%02u ", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute);
  return stamp + build + " " + text;
}

// Program output with its control characters blanked as an entry's are, but for the CRs, LFs
// and NULs that break it into lines: it may echo a job's values (an escape sequence in a document
// name) to a terminal that shows the log, while its lines stay as the program broke them.
std::string BlankedOutput(const std::string& block) {
  static const std::string kBreaks("\r\n\0", 3);
  std::string blanked;
  blanked.reserve(block.size());
  for (std::size_t start = 0; start <= block.size();) {
    const std::size_t end = std::min(block.find_first_of(kBreaks, start), block.size());
    const std::string piece = block.substr(start, end - start);
    blanked += piece.empty() ? piece : ToNarrow(BlankControlCharacters(ToWide(piece)), platform::CP_ACP);
    if (end < block.size()) blanked += block[end];
    start = end + 1;
  }
  return blanked;
}

// Whether the file could be opened for reading; a file that others could read is narrowed to
// its owner, and so is the rotation file of a log that was.
bool OpenAndKeepToOwner(const std::wstring& path) {
  const SmartHandle file(platform::CreateFileW(path, platform::GENERIC_READ, kShareAll, nullptr,
                                               platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.IsInvalid()) return false;
  bool narrowed = false;
  platform::KeepFileToItsOwner(file.Get(), &narrowed);
  if (narrowed && path.back() != L'~') OpenAndKeepToOwner(path + L"~");
  return true;
}

// Logging must not fail its caller; what it cannot write is said on standard error.
void ReportDroppedEntry(const std::wstring& reason) {
  std::fprintf(stderr, "velloran: a log entry was dropped: %s\n", platform::WideToUtf8(reason).c_str());
}

template <typename Work>
void WithoutThrowing(Work work) {
  try {
    work();
  } catch (const Exception& error) {
    ReportDroppedEntry(error.GetMessage());
  } catch (const std::exception& error) {
    ReportDroppedEntry(platform::Utf8ToWide(error.what()));
  } catch (...) {
    ReportDroppedEntry(L"unknown error");
  }
}

}  // namespace

void ILog::Raw(const char*, std::int32_t) {}

// Without a version record the log goes on with an empty build text.
Log::Log() {
  try {
    buildText_ = ZeroPad(4, ExeVersionInfo(GetExePath()).GetBuild());
  } catch (const Exception& error) {
    std::fprintf(stderr, "velloran: the log has no build number: %s\n",
                 platform::WideToUtf8(error.GetMessage()).c_str());
  }
}

Log& Log::Instance() {
  static Log* const log = new Log;  // never destroyed: threads may log while the process ends
  return *log;
}

void Log::Error(const std::wstring& text, const bool& showBox, const platform::HWND& owner) {
  Message(L"[Error]" + text, showBox, owner);
}

void Log::Message(const std::wstring& text, const bool& showBox, const platform::HWND& owner) {
  WithoutThrowing([&] {
    // Shown before the lock: a box waiting for the user must not hold up the other loggers.
    if (showBox) platform::MessageBoxW(owner, text, L"Velloran", platform::MB_ICONEXCLAMATION);
    WriteEntry(text);
  });
}

void Log::WriteEntry(const std::wstring& text) {
  const platform::ActAsProcess machineLog;
  const std::shared_ptr<LogMutex> mutex = LogMutex::OfThisMachine();
  MutexLock lock(*mutex);
  const platform::HANDLE file = FileToAppendTo();
  if (platform::IsNoHandle(file)) return;
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  // One entry is one line: a line break or escape in a job's values (a document name ...) must
  // neither forge entries nor reach a terminal that shows the log.
  const std::string line = FormatEntryLine(now, buildText_, ToNarrow(BlankControlCharacters(text), platform::CP_ACP));
  WriteText(file, line + "\n");
  WriteToStandardOutput(line + "\n");
  std::lock_guard guard(pipeLock_);
  if (pipeServer_ != nullptr) pipeServer_->Send(ToWide(line));
}

void Log::Raw(const char* data, std::int32_t length) {
  WithoutThrowing([&] {
    const platform::ActAsProcess machineLog;
    const std::string block =
        data != nullptr && length > 0 ? BlankedOutput(std::string(data, static_cast<std::size_t>(length))) : "";
    // Program output fills the file as entries do, so it counts toward the rotation; under the
    // lock, a rotation never moves the file while a block is being written to it.
    const std::shared_ptr<LogMutex> mutex = LogMutex::OfThisMachine();
    MutexLock lock(*mutex);
    const platform::HANDLE file = FileToAppendTo();
    if (platform::IsNoHandle(file)) return;
    // The file and standard output take the block up to its first NUL.
    const std::string text = std::string(block.c_str()) + "\n";
    WriteToStandardOutput(text);
    WriteText(file, text);
    SendRawBlockToPipe(block);
  });
}

void Log::SendRawBlockToPipe(const std::string& block) {
  std::lock_guard guard(pipeLock_);
  if (pipeServer_ == nullptr) return;
  std::size_t end = block.size();
  while (end > 0 && (block[end - 1] == '\r' || block[end - 1] == '\n' || block[end - 1] == '\0')) --end;
  // Every CR, LF or NUL ends a line (CR LF ends one); the NUL after the block ends the last.
  std::string line;
  for (std::size_t i = 0; i <= end; ++i) {
    const char c = i < end ? block[i] : '\0';
    if (c != '\r' && c != '\n' && c != '\0') {
      line += c;
      continue;
    }
    pipeServer_->Send(ToWide(line));
    line.clear();
    if (c == '\r' && i + 1 < end && block[i + 1] == '\n') ++i;
  }
  pipeServer_->Send(L"");  // the end of the block
}

platform::HANDLE Log::FileToAppendTo() {
  const std::wstring path = ReadLogFilePath();
  const bool held = file_.IsValid() && path == filePath_ && platform::PathNamesOpenFile(path, file_.Get());
  bool narrowed = false;
  if (!held) {
    OpenToAppend(path);
  } else if (platform::KeepFileToItsOwner(file_.Get(), &narrowed) && narrowed) {
    OpenAndKeepToOwner(path + L"~");  // as a file opened anew is
  }
  platform::LARGE_INTEGER size{};
  if (file_.IsValid() && platform::GetFileSizeEx(file_.Get(), &size) && size.QuadPart > kRotationSize) {
    file_.Reset(platform::INVALID_HANDLE_VALUE);
    platform::DeleteFileW(path + L"~");
    platform::MoveFileW(path, path + L"~");
    OpenToAppend(path);
  }
  return file_.Get();
}

void Log::OpenToAppend(const std::wstring& path) {
  file_.Reset(OpenForAppend(PrepareFile(path)));
  filePath_ = path;
}

std::wstring Log::GetFileName() { return PrepareFile(ReadLogFilePath()); }

std::wstring Log::PrepareFile(const std::wstring& path) {
  // The log names documents, users, paths and what programs printed: administrators only, also
  // when an older file was readable by others; its rotation file, as old, holds older entries.
  if (OpenAndKeepToOwner(path)) return path;
  // Only a missing file is made anew: one that exists but cannot be read now keeps its entries.
  if (platform::GetLastError() != platform::ERROR_FILE_NOT_FOUND) return path;
  // Made with its header and its mode at once: no other account may open it in between.
  const std::string header = ToTextMode(kHeader);
  std::string posixPath;
  if (platform::MapPath(path, posixPath)) platform::PlaceNewFile(posixPath, header.data(), header.size(), kOwnerOnly);
  return path;
}

std::int64_t Log::GetFileSize() {
  SmartHandle file(platform::CreateFileW(GetFileName(), platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                                         platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.IsInvalid()) return 0;
  platform::LARGE_INTEGER size;
  if (!platform::GetFileSizeEx(file.Get(), &size)) throw Win32Exception(153, kSource);
  return size.QuadPart;
}

void Log::SetPipeServer(LogPipeServer* server) {
  std::lock_guard guard(pipeLock_);
  pipeServer_ = server;
}

void ConsoleLog::Error(const std::wstring& text, const bool&, const platform::HWND&) {
  platform::MessageBoxW(owner_, text, L"Velloran", platform::MB_ICONEXCLAMATION);
}

void ConsoleLog::Message(const std::wstring& text, const bool&, const platform::HWND&) {
  platform::MessageBoxW(owner_, text, L"Velloran", platform::MB_OK);
}
