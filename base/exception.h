#pragma once
// The two exception types through which every failure travels. Exception deliberately has no
// base class: handlers catch it by value, and nothing confuses it with std::exception.
#include <string>

#include "platform/win_types.h"

// The place a caller reports a failure from: the source file and line of its throw site.
struct ThrowSite {
  unsigned line;
  const wchar_t* sourceFile;
};

class Exception {
 public:
  Exception() = default;
  explicit Exception(std::wstring message) : message_(std::move(message)) {}
  // Message: the text, " (", the file-name part of the source path, "-", the line, ")".
  Exception(const wchar_t* text, unsigned line, const wchar_t* sourcePath);

  std::wstring GetMessage() const { return message_; }

 private:
  std::wstring message_;
};

class Win32Exception : public Exception {
 public:
  // The code is the calling thread's last error.
  Win32Exception(unsigned line, const wchar_t* sourcePath);
  Win32Exception(platform::DWORD code, unsigned line, const wchar_t* sourcePath);

  platform::DWORD GetErrorCode() const { return code_; }

  // "code:" code, blank, system text, " (", file name, " - ", line, ")".
  static std::wstring BuildMessage(platform::DWORD code, unsigned line, const wchar_t* sourcePath);

 private:
  platform::DWORD code_;
};

// The system's text for a Win32 code, cut before its first CR LF; empty when there is none.
std::wstring GetSystemErrorText(platform::DWORD code);
