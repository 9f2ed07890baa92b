#pragma once
// Splits a script into tokens: names and keywords without regard to case, literals with their
// values, operators, and the ends of statements (a line break or a colon). Every token keeps
// its 1-based line and column for the errors.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vbscript/variant.h"

namespace vbscript {

enum class TokenKind : std::uint8_t {
  End,
  NewLine,
  Colon,
  Identifier,
  Keyword,
  Literal,
  OpenParen,
  CloseParen,
  Comma,
  Dot,
  Plus,
  Minus,
  Star,
  Slash,
  Backslash,
  Caret,
  Ampersand,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
};

enum class Keyword : std::uint8_t {
  None,
  And,
  ByRef,
  ByVal,
  Call,
  Case,
  Class,
  Const,
  Dim,
  Do,
  Each,
  Else,
  ElseIf,
  Empty,
  End,
  Eqv,
  Erase,
  Exit,
  False,
  For,
  Function,
  If,
  Imp,
  In,
  Is,
  Loop,
  Me,
  Mod,
  New,
  Next,
  Not,
  Nothing,
  Null,
  On,
  Option,
  Or,
  Private,
  Public,
  ReDim,
  Select,
  Set,
  Stop,
  Sub,
  Then,
  To,
  True,
  Until,
  Wend,
  While,
  With,
  Xor,
};

struct Token {
  TokenKind kind = TokenKind::End;
  Keyword keyword = Keyword::None;
  // Names and keywords as written, and in lower case for lookups.
  std::wstring text;
  std::wstring lower;
  Variant value;
  std::int32_t line = 1;
  std::int32_t column = 1;
};

// The tokens of the script, always ending with a NewLine and an End token. Throws
// CompileError for a character, number, date or string the language does not have.
std::vector<Token> Tokenise(std::wstring_view source);

}  // namespace vbscript
