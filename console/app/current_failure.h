#pragma once
// The message of the exception being handled, for a box or the log. Call it inside a catch
// block only.
#include <string>

// An Exception's message, a standard exception's text, anything else the text given.
std::wstring CurrentFailureMessage(const std::wstring& unknownText);
