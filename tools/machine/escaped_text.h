#pragma once
// Names and texts that the tool shows: a name may hold control characters (a tab or line break
// typed into it, or kept by an older machine), which would otherwise split a message or a list
// line and make it say something else.
#include <string>

namespace machine_tool {

// The text (UTF-8) with each control character written as an escape: \t, \n, \r, or \xNN
// for each of its bytes (a C1 control such as U+009B as \xc2\x9b).
std::string EscapeControlCharacters(const std::string& text);

}  // namespace machine_tool
