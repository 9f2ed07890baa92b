#pragma once
// The text of leaves as it stands in the file.
#include <string>

namespace SXP {

// Appends the text as the file holds it: UTF-8, with the XML replacements for '"', '&', '<'
// and '>', and every LF as CR LF (a text-mode file). Characters that XML 1.0 does not allow in
// a document (control characters other than tab, LF and CR, U+FFFE and U+FFFF) are dropped and
// unpaired surrogates become U+FFFD, so that whatever is written reads back.
void AppendFileText(std::string& out, const std::wstring& text);
// The same for narrow text, taken as UTF-8 (invalid sequences become U+FFFD).
void AppendFileText(std::string& out, const std::string& text);

}  // namespace SXP
