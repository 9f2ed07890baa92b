#include "engine/ports/listener_failures.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "base/log.h"
#include "base/stringtools.h"

namespace {

void LogFailure(const wchar_t* unknownText, bool standardText) {
  std::wstring text = unknownText;
  try {
    throw;
  } catch (const Exception& e) {
    text = e.GetMessage();
  } catch (const std::exception& e) {
    if (standardText) text = ToWide(e.what());
  } catch (...) {
  }
  Log::Instance().Error(text, false, nullptr);
}

}  // namespace

void LogListenerFailure() { LogFailure(L"Unknown exception in NamedPipeListener::Listen", true); }

void LogProcessingFailure() { LogFailure(L"Unknown exception in ProcessFile()", false); }
