/*
 * Turns source text into tokens in a single pass. Run calls Next until the input is used up; Next
 * skips blanks and comments, or dispatches on the first character to a reader for names, numbers,
 * strings, dates, radix numbers or operators. Each reader moves pos_ past what it consumed and
 * records its token through Add, which stamps the line and the column that startColumn_ held when
 * the token began. Only NewLine advances line_ and lineStart_, so columns stay relative to the
 * current line. Lexical errors throw CompileError carrying the current line.
 */
#include "engine/vbscript/lexer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/numbers.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// The table is built once on first use. Its keys are lower case, so Name looks words up by their
// lowered text.
const std::unordered_map<std::wstring, Keyword>& Keywords() {
  static const std::unordered_map<std::wstring, Keyword> table = {
      {L"and", Keyword::And},         {L"byref", Keyword::ByRef},
      {L"byval", Keyword::ByVal},     {L"call", Keyword::Call},
      {L"case", Keyword::Case},       {L"class", Keyword::Class},
      {L"const", Keyword::Const},     {L"dim", Keyword::Dim},
      {L"do", Keyword::Do},           {L"each", Keyword::Each},
      {L"else", Keyword::Else},       {L"elseif", Keyword::ElseIf},
      {L"empty", Keyword::Empty},     {L"end", Keyword::End},
      {L"eqv", Keyword::Eqv},         {L"erase", Keyword::Erase},
      {L"exit", Keyword::Exit},       {L"false", Keyword::False},
      {L"for", Keyword::For},         {L"function", Keyword::Function},
      {L"if", Keyword::If},           {L"imp", Keyword::Imp},
      {L"in", Keyword::In},           {L"is", Keyword::Is},
      {L"loop", Keyword::Loop},       {L"me", Keyword::Me},
      {L"mod", Keyword::Mod},         {L"new", Keyword::New},
      {L"next", Keyword::Next},       {L"not", Keyword::Not},
      {L"nothing", Keyword::Nothing}, {L"null", Keyword::Null},
      {L"on", Keyword::On},           {L"option", Keyword::Option},
      {L"or", Keyword::Or},           {L"private", Keyword::Private},
      {L"public", Keyword::Public},   {L"redim", Keyword::ReDim},
      {L"select", Keyword::Select},   {L"set", Keyword::Set},
      {L"stop", Keyword::Stop},       {L"sub", Keyword::Sub},
      {L"then", Keyword::Then},       {L"to", Keyword::To},
      {L"true", Keyword::True},       {L"until", Keyword::Until},
      {L"wend", Keyword::Wend},       {L"while", Keyword::While},
      {L"with", Keyword::With},       {L"xor", Keyword::Xor},
  };
  return table;
}

bool IsLetter(wchar_t c) {
  // Besides the ASCII letters, every code point from 0xC0 up to 0x1FFF counts as a letter, except
  // the multiplication and division signs 0xD7 and 0xF7.
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNameChar(wchar_t c) { return IsLetter(c) || IsDigit(c) || c == L'_'; }
// Line breaks are not spaces here, because Next turns them into NewLine tokens.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0xA0 || c == L'\f' || c == L'\v'; }

class Lexer {
 public:
  explicit Lexer(std::wstring_view source) : src_(source) {}

  std::vector<Token> Run() {
    while (pos_ < src_.size()) Next();
    // What is missing at the end is reported after the last character.
    startColumn_ = Column();
    // Every stream ends with a NewLine and an End, even for an empty source, so a last statement
    // without a line break is still closed.
    Add(TokenKind::NewLine);
    Add(TokenKind::End);
    return std::move(tokens_);
  }

 private:
  // Returns L'\0' past the end, so readers can look ahead without checking bounds.
  wchar_t Peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : L'\0'; }

  [[noreturn]] void Fail(std::int32_t number, std::int32_t column) const { throw CompileError{number, line_, column}; }

  // Columns are 1-based: the first character after a line break is column 1.
  std::int32_t Column() const { return static_cast<std::int32_t>(pos_ - lineStart_) + 1; }

  // Returns a reference to the pushed token so the caller can fill in its value; the reference is
  // valid only until the next Add.
  Token& Add(TokenKind kind) {
    Token token;
    token.kind = kind;
    token.line = line_;
    token.column = startColumn_;
    tokens_.push_back(std::move(token));
    return tokens_.back();
  }

  void NewLine() {
    // A CR LF pair counts as one line break, and so does a lone CR or a lone LF.
    if (Peek() == L'\r' && Peek(1) == L'\n') ++pos_;
    ++pos_;
    ++line_;
    lineStart_ = pos_;
  }

  // Decides whether Rem starts a comment. That happens only at the start of a statement, which
  // includes the point after Then or Else on a single-line If.
  bool AtStatementStart() const {
    if (tokens_.empty()) return true;
    const TokenKind last = tokens_.back().kind;
    return last == TokenKind::NewLine || last == TokenKind::Colon ||
           (last == TokenKind::Keyword &&
            (tokens_.back().keyword == Keyword::Then || tokens_.back().keyword == Keyword::Else));
  }

  void SkipToLineEnd() {
    while (pos_ < src_.size() && Peek() != L'\n' && Peek() != L'\r') ++pos_;
  }

  void Next() {
    const wchar_t c = Peek();
    // The column is recorded before anything is consumed, so the token that Add creates points at
    // its first character.
    startColumn_ = Column();
    if (IsSpace(c)) {
      ++pos_;
      return;
    }
    // The token is added before NewLine() moves on, so it carries the line that it ends.
    if (c == L'\n' || c == L'\r') {
      Add(TokenKind::NewLine);
      NewLine();
      return;
    }
    // A quote comments out the rest of the line but leaves the line break, which still ends the
    // statement.
    if (c == L'\'') {
      SkipToLineEnd();
      return;
    }
    // An underscore that does not continue the line falls through to the switch and fails there as
    // an invalid character, because a name must start with a letter.
    if (c == L'_' && ContinuesLine()) return;
    if (IsLetter(c)) return Name();
    // A point followed by a digit starts a number (.5); any other point is member access.
    if (IsDigit(c) || (c == L'.' && IsDigit(Peek(1)))) return Number();
    switch (c) {
      case L'"':
        return String();
      case L'#':
        return DateLiteral();
      case L'&':
        if (StartsRadixNumber()) return RadixNumber();
        return Operator(TokenKind::Ampersand, 1);
      case L':':
        return Operator(TokenKind::Colon, 1);
      case L'(':
        return Operator(TokenKind::OpenParen, 1);
      case L')':
        return Operator(TokenKind::CloseParen, 1);
      case L',':
        return Operator(TokenKind::Comma, 1);
      case L'.':
        return Operator(TokenKind::Dot, 1);
      case L'+':
        return Operator(TokenKind::Plus, 1);
      case L'-':
        return Operator(TokenKind::Minus, 1);
      case L'*':
        return Operator(TokenKind::Star, 1);
      case L'/':
        return Operator(TokenKind::Slash, 1);
      case L'\\':
        return Operator(TokenKind::Backslash, 1);
      case L'^':
        return Operator(TokenKind::Caret, 1);
      // Each two-character comparison may be written in either order.
      case L'=':
        if (Peek(1) == L'>') return Operator(TokenKind::GreaterEqual, 2);
        if (Peek(1) == L'<') return Operator(TokenKind::LessEqual, 2);
        return Operator(TokenKind::Equal, 1);
      case L'<':
        if (Peek(1) == L'>') return Operator(TokenKind::NotEqual, 2);
        if (Peek(1) == L'=') return Operator(TokenKind::LessEqual, 2);
        return Operator(TokenKind::Less, 1);
      case L'>':
        if (Peek(1) == L'=') return Operator(TokenKind::GreaterEqual, 2);
        if (Peek(1) == L'<') return Operator(TokenKind::NotEqual, 2);
        return Operator(TokenKind::Greater, 1);
      default:
        Fail(err::kInvalidCharacter, startColumn_);
    }
  }

  // A lone underscore at the end of a line joins the next line to this one.
  bool ContinuesLine() {
    // Looks past the blanks after the underscore. The underscore continues the line only if a line
    // break or the end of the source follows.
    std::size_t at = pos_ + 1;
    while (at < src_.size() && IsSpace(src_[at])) ++at;
    if (at < src_.size() && src_[at] != L'\n' && src_[at] != L'\r') return false;
    pos_ = at;
    // The line break is consumed without adding a NewLine token, which joins the two lines into
    // one statement.
    if (pos_ < src_.size()) NewLine();
    return true;
  }

  void Operator(TokenKind kind, std::size_t length) {
    Add(kind);
    pos_ += length;
  }

  // Reads letters, digits and underscores. The text is kept both as written and in lower case for
  // keyword and name lookups.
  void Name() {
    const std::size_t begin = pos_;
    while (IsNameChar(Peek())) ++pos_;
    std::wstring text(src_.substr(begin, pos_ - begin));
    std::wstring lower = ToLower(text);
    // Rem anywhere else, as in x.Rem, is an ordinary name.
    if (lower == L"rem" && AtStatementStart()) {
      SkipToLineEnd();
      return;
    }
    const auto keyword = Keywords().find(lower);
    // A keyword gets kind Keyword plus its enum value; every other name becomes an Identifier.
    Token& token = Add(keyword == Keywords().end() ? TokenKind::Identifier : TokenKind::Keyword);
    if (keyword != Keywords().end()) token.keyword = keyword->second;
    token.text = std::move(text);
    token.lower = std::move(lower);
  }

  // The digits are ASCII, so each wide character narrows to one char for strtod.
  void Number() {
    const std::size_t begin = pos_;
    bool whole = true;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == L'.') {
      whole = false;
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    // An E is an exponent only when a digit, or a sign and then a digit, follows it. So 1E5 and
    // 2e-3 are exponents, while the E in 1E is left unread and then fails the next check.
    if ((Peek() == L'E' || Peek() == L'e') &&
        (IsDigit(Peek(1)) || ((Peek(1) == L'+' || Peek(1) == L'-') && IsDigit(Peek(2))))) {
      whole = false;
      // Steps over the E and the sign or first digit that follows it.
      pos_ += 2;
      while (IsDigit(Peek())) ++pos_;
    }
    // A number followed directly by a name character, as in 12abc or 1E, is an error at the column
    // after the number.
    if (IsNameChar(Peek())) Fail(err::kExpectedEndOfStatement, Column());
    const std::string ascii(src_.begin() + static_cast<std::ptrdiff_t>(begin),
                            src_.begin() + static_cast<std::ptrdiff_t>(pos_));
    const double value = std::strtod(ascii.c_str(), nullptr);
    // Only a number too large for a double, such as 1E400, gives infinity here.
    if (!std::isfinite(value)) Fail(err::kInvalidNumber, startColumn_);
    Token& token = Add(TokenKind::Literal);
    // No sign reaches this reader, so the value is never negative. A whole 100 is Integer and
    // 40000 is Long. A whole 3000000000, and anything with a point or an exponent (even 1.0), is
    // Double.
    if (whole && value <= 32767) {
      token.value = Variant::Integer(static_cast<std::int16_t>(value));
    } else if (whole && value <= 2147483647.0) {
      token.value = Variant::Long(static_cast<std::int32_t>(value));
    } else {
      token.value = Variant::Double(value);
    }
  }

  static bool IsRadixDigit(wchar_t c, int radix) {
    // Octal digits are 0 to 7; any other radix passed here is read as hexadecimal.
    if (radix == 8) return c >= L'0' && c <= L'7';
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
  }

  // &H and &O (or & alone, octal) followed by a digit of their radix; anything else after an
  // ampersand is concatenation ("x" &hi, "x" &other).
  bool StartsRadixNumber() const {
    const wchar_t marker = Peek(1);
    if (marker == L'H' || marker == L'h') return IsRadixDigit(Peek(2), 16);
    if (marker == L'O' || marker == L'o') return IsRadixDigit(Peek(2), 8);
    // An ampersand followed directly by an octal digit is octal, so &17 is a number, not a
    // concatenation with 17.
    return IsRadixDigit(marker, 8);
  }

  void RadixNumber() {
    // begin skips the ampersand and, for &H or &O, the letter after it as well.
    std::size_t begin = pos_ + 1;
    int radix = 8;
    if (Peek(1) == L'H' || Peek(1) == L'h') {
      radix = 16;
      ++begin;
    } else if (Peek(1) == L'O' || Peek(1) == L'o') {
      ++begin;
    }
    pos_ = begin;
    // The number ends at its last digit: &h01or&h02 is an Or of two numbers.
    while (IsRadixDigit(Peek(), radix)) ++pos_;
    const std::wstring_view digits = src_.substr(begin, pos_ - begin);
    // A trailing ampersand marks the number as Long and is consumed with it.
    const bool forceLong = Peek() == L'&';
    if (forceLong) ++pos_;
    // The digits go back through ParseNumber with their prefix, so the lexer and run-time
    // conversion share one reading and the same sign wrapping; too many digits, or a value beyond
    // 32 bits, fails here.
    const auto parsed = ParseNumber(std::wstring(radix == 16 ? L"&H" : L"&O") + std::wstring(digits));
    if (!parsed) Fail(err::kInvalidNumber, startColumn_);
    Token& token = Add(TokenKind::Literal);
    // Without the Long mark, a value that fits in 16 bits is Integer: &H7FFF is 32767, and &HFFFF
    // has already wrapped to -1.
    if (*parsed >= -32768 && *parsed <= 32767 && !forceLong) {
      token.value = Variant::Integer(static_cast<std::int16_t>(*parsed));
    } else if (forceLong && radix == 16 && digits.size() <= 4) {
      // &HFFFF& is 65535, not -1.
      token.value =
          Variant::Long(static_cast<std::int32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(*parsed))));
    } else {
      // Any other number keeps the 32-bit value ParseNumber gave, which is negative above
      // &H7FFFFFFF.
      token.value = Variant::Long(static_cast<std::int32_t>(*parsed));
    }
  }

  void String() {
    std::wstring text;
    ++pos_;
    for (;;) {
      // A string must close on its own line. The error points at the column where the line or the
      // source ended.
      if (pos_ >= src_.size() || Peek() == L'\n' || Peek() == L'\r') Fail(err::kUnterminatedString, Column());
      if (Peek() == L'"') {
        // Two quotes in a row stand for one quote in the text: the first is skipped and the second
        // appended.
        if (Peek(1) != L'"') break;
        ++pos_;
      }
      text += src_[pos_++];
    }
    ++pos_;
    Token& token = Add(TokenKind::Literal);
    token.value = Variant::String(std::move(text));
  }

  void DateLiteral() {
    // Reads up to the closing #. The text in between goes to ParseDate together with the current
    // year.
    const std::size_t begin = ++pos_;
    while (pos_ < src_.size() && Peek() != L'#' && Peek() != L'\n' && Peek() != L'\r') ++pos_;
    // A # that is not closed on the same line is a syntax error at the opening #.
    if (Peek() != L'#') Fail(err::kSyntaxError, startColumn_);
    const auto date = ParseDate(src_.substr(begin, pos_ - begin), SplitDate(Now()).year);
    if (!date) Fail(err::kSyntaxError, startColumn_);
    ++pos_;
    Token& token = Add(TokenKind::Literal);
    token.value = Variant::Date(*date);
  }

  std::wstring_view src_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  std::int32_t line_ = 1;
  std::int32_t startColumn_ = 1;
  std::vector<Token> tokens_;
};

}  // namespace

// Each call lexes with a fresh Lexer, so no state carries over from one source to the next.
std::vector<Token> Tokenise(std::wstring_view source) { return Lexer(source).Run(); }

}  // namespace vbscript
