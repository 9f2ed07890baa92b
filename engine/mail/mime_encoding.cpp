#include "engine/mail/mime_encoding.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/stringtools.h"
#include "engine/mail/mail_addresses.h"
#include "engine/mail/mail_syntax.h"
#include "platform/codepage.h"

namespace mail {

namespace {

// Folded header lines stay within this many characters where a place to fold allows.
constexpr std::size_t kFoldWidth = 78;
// No line of a message may be longer than this many octets.
constexpr std::size_t kLineLimit = 998;
// UTF-8 bytes per encoded word (64 characters), so that a line holding one stays within the 76
// characters such lines may have, even behind a header's name ("Subject: ").
constexpr std::size_t kEncodedWordBytes = 39;
constexpr std::size_t kQuotedPrintableWidth = 76;
constexpr std::size_t kBase64LineBytes = 57;  // 76 characters
constexpr std::size_t kParameterSegment = 60;

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Base64(const std::string& bytes, std::size_t first, std::size_t count) {
  std::string out;
  out.reserve((count + 2) / 3 * 4);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[first + i]); };
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const unsigned group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kBase64Digits[(group >> 18) & 63];
    out += kBase64Digits[(group >> 12) & 63];
    out += kBase64Digits[(group >> 6) & 63];
    out += kBase64Digits[group & 63];
  }
  if (i < count) {
    const bool two = i + 1 < count;
    const unsigned group = (byte(i) << 16) | (two ? byte(i + 1) << 8 : 0);
    out += kBase64Digits[(group >> 18) & 63];
    out += kBase64Digits[(group >> 12) & 63];
    out += two ? kBase64Digits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

void PutHex(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

// An octet of an extended parameter value: as it is when a parameter may hold it, else
// percent-encoded.
std::string ParameterOctet(unsigned char c) {
  const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (alphanumeric || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos) {
    return std::string(1, static_cast<char>(c));
  }
  std::string escaped = "%";
  PutHex(escaped, c);
  return escaped;
}

// Encoded words of the whole text, each holding whole characters.
std::vector<std::string> EncodedWords(const std::wstring& text) {
  std::vector<std::string> words;
  std::string chunk;
  const auto flush = [&] {
    if (chunk.empty()) return;
    words.push_back("=?UTF-8?B?" + Base64(chunk, 0, chunk.size()) + "?=");
    chunk.clear();
  };
  for (const wchar_t c : text) {
    const std::string bytes = platform::WideToUtf8(std::wstring(1, c));
    if (chunk.size() + bytes.size() > kEncodedWordBytes) flush();
    chunk += bytes;
  }
  flush();
  return words;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// A header being written, folded before a blank where the line would pass kFoldWidth; a
// continuation line never holds blanks only.
class FoldedHeader {
 public:
  explicit FoldedHeader(const std::string& name) : out_(name + ":"), line_(out_.size()), valueStart_(line_ + 1) {}

  // A piece that begins with a blank may go on a line of its own.
  void Put(const std::string& piece) {
    const bool foldable = !piece.empty() && piece[0] == ' ' && piece.find_first_not_of(' ') != std::string::npos;
    if (foldable && line_ + piece.size() > kFoldWidth && line_ > valueStart_) {
      out_ += "\r\n";
      line_ = 0;
    }
    out_ += piece;
    line_ += piece.size();
  }

  // The text in pieces that each but the first begin at a blank, where a fold may stand.
  void PutWords(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t blank = text.find(' ', 1); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
      Put(text.substr(start, blank - start));
      start = blank;
    }
    Put(text.substr(start));
  }

  std::string Finish() const { return out_ + "\r\n"; }

 private:
  std::string out_;
  std::size_t line_;
  std::size_t valueStart_;
};

// Whether each run of the text without blanks fits a line that mail allows, even behind the
// header's name and with the comma of a list after it: else the text has to go as encoded
// words, which fold anywhere.
bool WordsFitLines(const std::string& name, const std::string& text) {
  std::size_t longest = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t blank = std::min(text.find(' ', start), text.size());
    longest = std::max(longest, blank - start);
    start = blank + 1;
  }
  return name.size() + 2 + longest + 1 <= kLineLimit;
}

// The words of a display name ("Ann", "\"Doe, Ann\"") with the blanks between them, each
// quoted string as the single word it is.
std::vector<std::wstring_view> PhraseWords(std::wstring_view phrase) {
  std::vector<std::wstring_view> words;
  for (std::size_t at = 0; at < phrase.size();) {
    std::size_t length = QuotedStringLength(phrase.substr(at));
    if (length == 0) {
      length = 1;
      const bool blank = phrase[at] == L' ';
      while (at + length < phrase.size() && (phrase[at + length] == L' ') == blank &&
             (blank || phrase[at + length] != L'"'))
        ++length;
    }
    words.push_back(phrase.substr(at, length));
    at += length;
  }
  return words;
}

bool IsAtom(std::wstring_view word) { return !word.empty() && std::all_of(word.begin(), word.end(), IsAtomCharacter); }

// The display name as a reader shows it: each quoted string's text without its quotes and
// escapes.
std::wstring DisplayText(std::wstring_view phrase) {
  std::wstring text;
  for (const std::wstring_view word : PhraseWords(phrase)) {
    if (QuotedStringLength(word) != word.size()) {
      text += word;
      continue;
    }
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
      if (word[i] == L'\\') ++i;
      text += word[i];
    }
  }
  return text;
}

// A display name as a header carries it. One of atoms and quoted strings stays as it is; one
// that holds anything else (a job value's "@", ":" or ".") would be read as an address or cut
// short, so its text becomes one quoted string; one beyond ASCII, or with a word too long for a
// line, becomes encoded words.
std::string Phrase(const std::string& headerName, std::wstring_view phrase) {
  if (IsAscii(phrase)) {
    const std::vector<std::wstring_view> words = PhraseWords(phrase);
    const bool plain = std::all_of(words.begin(), words.end(), [](std::wstring_view word) {
      return word.find_first_not_of(L' ') == std::wstring_view::npos || IsAtom(word) ||
             QuotedStringLength(word) == word.size();
    });
    const std::string written =
        platform::WideToUtf8(plain ? std::wstring(phrase) : L"\"" + QuotedPairs(DisplayText(phrase)) + L"\"");
    if (WordsFitLines(headerName, written)) return written;
  }
  return Join(EncodedWords(DisplayText(phrase)), " ");
}

}  // namespace

std::string Base64Lines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() / kBase64LineBytes * 78 + 80);
  for (std::size_t at = 0; at < bytes.size(); at += kBase64LineBytes) {
    out += Base64(bytes, at, std::min(kBase64LineBytes, bytes.size() - at));
    out += "\r\n";
  }
  return out;
}

std::string CrLfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string QuotedPrintable(const std::string& text) {
  std::string out;
  std::size_t line = 0;
  const auto put = [&](const std::string& token) {
    if (line + token.size() > kQuotedPrintableWidth - 1) {
      out += "=\r\n";
      line = 0;
    }
    out += token;
    line += token.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      line = 0;
      ++i;
      continue;
    }
    const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\r';
    const bool blank = c == ' ' || c == '\t';
    if ((c >= 33 && c <= 126 && c != '=') || (blank && !lineEnds)) {
      put(std::string(1, static_cast<char>(c)));
    } else {
      std::string escaped = "=";
      PutHex(escaped, c);
      put(escaped);
    }
  }
  return out;
}

std::string UnstructuredHeader(const std::string& name, const std::wstring& value) {
  const std::wstring clean = BlankControlCharacters(value);
  const std::string text = platform::WideToUtf8(clean);
  if (!IsAscii(clean) || !WordsFitLines(name, text)) return name + ": " + Join(EncodedWords(clean), "\r\n ") + "\r\n";
  FoldedHeader header(name);
  header.Put(" ");
  header.PutWords(text);
  return header.Finish();
}

std::string AddressHeader(const std::string& name, const std::wstring& value) {
  FoldedHeader header(name);
  bool first = true;
  for (const std::wstring& item : SplitAddressList(BlankControlCharacters(value))) {
    std::string text = " ";
    const std::size_t open = item.rfind(L'<');
    if (open == std::wstring::npos) {
      text += platform::WideToUtf8(item);
    } else {
      std::wstring_view phrase = std::wstring_view(item).substr(0, open);
      while (!phrase.empty() && phrase.back() == L' ') phrase.remove_suffix(1);
      const std::string written = Phrase(name, phrase);
      if (!written.empty()) text += written + " ";
      text += platform::WideToUtf8(item.substr(open));
    }
    if (!first) header.Put(",");
    // An address goes on a line of its own when it does not fit behind the one before; one
    // longer than a line (a long display name) folds between its words too.
    if (text.size() <= kFoldWidth) {
      header.Put(text);
    } else {
      header.PutWords(text);
    }
    first = false;
  }
  return header.Finish();
}

std::string FileNameParameter(const std::string& parameter, const std::wstring& name) {
  std::wstring clean;
  for (const wchar_t c : name) {
    if (c >= 32 && c != 127) clean += c;
  }
  bool plain = true;
  for (const wchar_t c : clean) plain = plain && c < 127 && c != L'"' && c != L'\\';

  // Segments that keep every line short, continued as numbered sections of the parameter.
  std::vector<std::string> segments(1, plain ? "" : "UTF-8''");
  for (const unsigned char c : platform::WideToUtf8(clean)) {
    const std::string token = plain ? std::string(1, static_cast<char>(c)) : ParameterOctet(c);
    if (segments.back().size() + token.size() > kParameterSegment) segments.emplace_back();
    segments.back() += token;
  }
  const auto section = [&](const std::string& label, const std::string& segment) {
    return plain ? label + "=\"" + segment + "\"" : label + "*=" + segment;
  };
  if (segments.size() == 1) return section(parameter, segments[0]);
  std::string out;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += ";\r\n ";
    out += section(parameter + "*" + std::to_string(i), segments[i]);
  }
  return out;
}

}  // namespace mail
