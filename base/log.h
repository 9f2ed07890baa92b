#pragma once
// The log. Every program writes one shared, human-readable log file under the machine-wide log
// mutex and copies each entry to standard output; the program that serves the log pipe also
// sends each entry to the console watching it.
//
// Logging never throws: callers log from their error handlers, so an entry that cannot be
// written is dropped (with a note on standard error) and the caller goes on.
#include <cstdint>
#include <mutex>
#include <string>

#include "base/noncopyable.h"
#include "base/smarthandle.h"
#include "platform/shell/message_box.h"
#include "platform/win_types.h"

class LogPipeServer;

class ILog : public Noncopyable {
 public:
  virtual ~ILog() = default;
  virtual void Error(const std::wstring& text, const bool& showBox, const platform::HWND& owner) = 0;
  virtual void Message(const std::wstring& text, const bool& showBox, const platform::HWND& owner) = 0;
  // A block of program output; the default drops it.
  virtual void Raw(const char* data, std::int32_t length);
};

// The process's file log: one per process, never destroyed.
class Log : public ILog {
 public:
  static Log& Instance();

  // "[Error]" directly followed by the text, as one entry.
  void Error(const std::wstring& text, const bool& showBox, const platform::HWND& owner) override;
  // One entry: "YYYY/MM/DD hh:mm BUILD text" in the file and on standard output, and the same
  // line on the log pipe when a server end is installed. A box, when asked for, is shown first,
  // before the machine-wide lock is taken.
  void Message(const std::wstring& text, const bool& showBox, const platform::HWND& owner) override;
  // The block as it is, without lock, time or rotation, then a line break; on the log pipe one
  // record per line and an empty record closing the block.
  void Raw(const char* data, std::int32_t length) override;

  // The log file's path (the product key's "LogFile", else "vllog.txt"); creates a missing file
  // with its header. An existing file is never truncated.
  static std::wstring GetFileName();
  // The log file's size; 0 when it cannot be opened.
  static std::int64_t GetFileSize();

  // Installs the server end of the log pipe (null removes it). The hosting program keeps the
  // server alive while it is installed.
  void SetPipeServer(LogPipeServer* server);

  // The fourth part of the program's file version, left-padded with "0" to 4 characters.
  const std::string& GetBuildText() const { return buildText_; }

 private:
  Log();
  void WriteEntry(const std::wstring& text);
  // The log file, held open between entries and opened again only when its path names another
  // file now (another program rotated it, or it was removed or replaced) or the setting names
  // another path; a file grown beyond the rotation size is first moved aside. The caller holds
  // the log mutex. No handle when the file cannot be opened.
  platform::HANDLE FileToAppendTo();
  void OpenToAppend(const std::wstring& path);
  // The path, its file made when missing and narrowed to its owner when others could read it.
  static std::wstring PrepareFile(const std::wstring& path);
  void SendRawBlockToPipe(const std::string& block);

  std::string buildText_;
  // Guarded by the log mutex.
  SmartHandle file_;
  std::wstring filePath_;
  // Keeps the records of one entry or one Raw block together on the log pipe.
  std::mutex pipeLock_;
  LogPipeServer* pipeServer_ = nullptr;
};

// A log that shows every entry in a message box captioned "Velloran"; no file, no lock.
class ConsoleLog : public ILog {
 public:
  explicit ConsoleLog(platform::HWND owner) : owner_(owner) {}
  void Error(const std::wstring& text, const bool& showBox, const platform::HWND& owner) override;
  void Message(const std::wstring& text, const bool& showBox, const platform::HWND& owner) override;

 private:
  platform::HWND owner_;
};
