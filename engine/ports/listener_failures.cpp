#include "engine/ports/listener_failures.h"

#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "base/log.h"
#include "base/stringtools.h"

void LogListenerFailure(const std::exception_ptr& failure, const wchar_t* unknownText, bool standardText) {
  std::wstring text = unknownText;
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    text = e.GetMessage();
  } catch (const std::exception& e) {
    if (standardText) text = ToWide(e.what());
  } catch (...) {
  }
  Log::Instance().Error(text, false, nullptr);
}
