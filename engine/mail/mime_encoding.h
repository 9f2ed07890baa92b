#pragma once
// The encodings a mail message is written in: every line of the result ends in CR LF and no
// line of a header can be started by the text it carries.
#include <string>

namespace mail {

// Base64 in lines of 76 characters.
std::string Base64Lines(const std::string& bytes);

// Quoted-printable of UTF-8 text whose lines end in CR LF, in lines of at most 76 characters.
std::string QuotedPrintable(const std::string& text);

// The text with every line end (CR LF, LF or a lone CR) made CR LF.
std::string CrLfLines(const std::string& text);

// A header whose value is free text ("Subject"): as it stands when it is plain ASCII, else as
// UTF-8 encoded words; folded between words. Control characters become blanks.
std::string UnstructuredHeader(const std::string& name, const std::wstring& value);

// A header holding addresses ("To", "From"): a display name of atoms and quoted strings stays as
// it is, one that holds any other character ("evil@attacker.example <boss@corp.example>")
// becomes one quoted string, one beyond ASCII encoded words; the addresses stay as they are;
// folded between addresses. Control characters become blanks.
std::string AddressHeader(const std::string& name, const std::wstring& value);

// The parameter ("; filename=...") of a file name: a quoted string when the name is plain
// printable ASCII, else its UTF-8 bytes percent-encoded; a long name in numbered sections
// ("filename*0=...;", "filename*1=..."), one to a line, so that every line stays short. Control
// characters are dropped.
std::string FileNameParameter(const std::string& parameter, const std::wstring& name);

}  // namespace mail
