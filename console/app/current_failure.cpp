/*
 * Rethrows the exception in flight and turns it into text through the first catch clause that
 * matches.
 */
#include "console/app/current_failure.h"

#include <wx/string.h>

#include <exception>

#include "base/exception.h"

std::wstring CurrentFailureMessage(const std::wstring& unknownText) {
  try {
    throw;
  } catch (const Exception& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return wxString(e.what()).ToStdWstring();
  } catch (...) {
    return unknownText;
  }
}
