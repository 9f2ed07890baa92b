#include "engine/ports/listener_failures.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "base/log.h"
#include "base/stringtools.h"
#include "engine/ports/error_bursts.h"

namespace {

// The text of the exception being handled.
std::wstring FailureText(const wchar_t* unknownText, bool standardText) {
  std::wstring text = unknownText;
  try {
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

void LogListenerFailure() {
  const std::wstring text = FailureText(L"Unknown exception in NamedPipeListener::Listen", true);
  LogConnectionError(text, text);
}

void LogProcessingFailure() {
  Log::Instance().Error(FailureText(L"Unknown exception in ProcessFile()", false), false, nullptr);
}
