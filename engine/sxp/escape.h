#pragma once
// The text of leaves as it stands in the file.
#include <string>

namespace SXP {

// UTF-8 with the XML replacements for '"', '&', '<' and '>'. Characters that XML 1.0 does not
// allow in a document (control characters other than tab, LF and CR, U+FFFE and U+FFFF) are
// dropped and unpaired surrogates become U+FFFD, so that whatever is written reads back.
std::string EscapeXml(const std::wstring& text);
// The same for narrow text, taken as UTF-8 (invalid sequences become U+FFFD).
std::string EscapeXml(const std::string& text);

}  // namespace SXP
