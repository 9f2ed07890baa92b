/*
 * Turns the exception being handled into log text, and sorts it into a passing shortage of
 * resources or a lasting failure. Each function rethrows the current exception with a bare throw
 * inside a try block of its own, so each must be called from within a catch block.
 * LogListeningAgain passes the port's short text as the first argument and the full entry as the
 * second, so that first argument does not change with the duration.
 */
#include "engine/ports/listener_failures.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/exception.h"
#include "base/log.h"
#include "base/stringtools.h"
#include "engine/ports/error_bursts.h"
#include "platform/last_error.h"

namespace {

// The text of the exception being handled.
std::wstring FailureText(const wchar_t* unknownText, bool standardText) {
  // Stays the default text when the exception is neither kind, or when it is a std::exception and
  // standardText is false.
  std::wstring text = unknownText;
  try {
    // Rethrows the exception being handled so that the catch clauses below can sort it. If no
    // exception is active, the bare throw terminates the program.
    throw;
  } catch (const Exception& e) {
    text = e.GetMessage();
  } catch (const std::exception& e) {
    if (standardText) text = ToWide(e.what());
  } catch (...) {
  }
  return text;
}

}  // namespace

bool IsShortageError(platform::DWORD code) {
  return code == platform::ERROR_TOO_MANY_OPEN_FILES || code == platform::ERROR_NOT_ENOUGH_MEMORY ||
         code == platform::ERROR_OUTOFMEMORY;
}

// A Win32Exception counts only through its code. Any bad_alloc or system_error counts as a
// shortage, and any other exception counts as lasting.
bool IsResourceShortage() {
  try {
    throw;
  } catch (const Win32Exception& e) {
    return IsShortageError(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::system_error&) {
    return true;  // a thread that cannot be made
  } catch (...) {
    return false;
  }
}

void LogListenerFailure() {
  const std::wstring text = FailureText(L"Unknown exception in NamedPipeListener::Listen", true);
  LogConnectionError(text, text);
}

std::wstring LogJobNotTaken(const std::wstring& jobId, const std::wstring& printer, const std::wstring& folder) {
  // The full message, code and source included, goes to the log entry.
  const std::wstring failure = FailureText(L"unknown exception", true);
  std::wstring why = failure;
  try {
    throw;
  } catch (const Win32Exception& e) {
    // For a Win32Exception the status text is only the system's wording for its code; any other
    // exception keeps the full message.
    why = GetSystemErrorText(e.GetErrorCode());
  } catch (...) {
  }
  const std::wstring text = L"The job " + jobId + L" of the printer \"" + printer +
                            L"\" was not taken into the raw folder " + folder + L": " + failure;
  LogConnectionError(text, text);
  return L"its data could not be kept in the raw folder " + folder + L": " + why;
}

void LogProcessingFailure() {
  // A std::exception is logged with the unknown text, since standardText is false. This entry
  // bypasses LogConnectionError, so each failure is logged.
  Log::Instance().Error(FailureText(L"Unknown exception in ProcessFile()", false), false, nullptr);
}

std::wstring LogListenerShortage(const std::wstring& portName) {
  const std::wstring shortage = FailureText(L"unknown exception", true);
  const std::wstring text = portName + L" cannot listen now: " + shortage + L"; it tries again until it can";
  LogConnectionError(text, text);
  return shortage;
}

void LogListeningAgain(const std::wstring& portName, std::chrono::steady_clock::duration without,
                       const std::wstring& shortage) {
  // Truncates to whole milliseconds: a gap of 1.9 ms is logged as 1.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(without).count();
  const std::wstring kind = portName + L" listens again";
  LogConnectionError(
      kind, kind + L", after " + std::to_wstring(milliseconds) + L" ms without a pipe instance (" + shortage + L")");
}
