#pragma once
// The text of one template variable inside a larger text that is split before it is expanded
// (a command line into arguments, a recipient list into addresses): the variable stays whole,
// whatever separators its filters hold.
#include <cstddef>
#include <string>

// When a variable starts at position, copies it, from its opening '?' to its closing one, to
// the end of out and leaves position behind it; quotes of filter parameters hide '?'. False,
// changing nothing, when no variable starts there.
bool CopyTemplateVariable(const std::wstring& text, std::size_t& position, std::wstring& out);
