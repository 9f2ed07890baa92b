#pragma once
// Error entries that connections to the ports cause, written once per burst: a client that
// connects again and again must not fill the log and push its history out through rotation.
#include <string>

// Logs the error, unless an entry of the same kind was written less than a minute ago: then it
// is only counted, and the next entry of that kind written after the minute is preceded by an
// error saying how many were left out. Kinds are compared exactly; the text is what is logged.
void LogConnectionError(const std::wstring& kind, const std::wstring& text);
