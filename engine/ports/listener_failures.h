#pragma once
// How the listener threads report what they cannot carry out: as error entries of the log,
// never in a message box, so that the thread can go on or end on its own.
#include <exception>

// An Exception is logged with its message; a standard exception with its text when
// standardText is true; anything else as the unknown text.
void LogListenerFailure(const std::exception_ptr& failure, const wchar_t* unknownText, bool standardText);
