#pragma once
// The language's errors: compile errors stop a script before it runs, run-time errors are
// thrown as ScriptError and can be handled by the script (On Error Resume Next).
#include <cstdint>
#include <string>
#include <string_view>

namespace vbscript {

namespace err {
inline constexpr std::int32_t kInvalidCall = 5;
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kOutOfMemory = 7;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;
inline constexpr std::int32_t kFixedArray = 10;
inline constexpr std::int32_t kDivisionByZero = 11;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kOutOfStringSpace = 14;
inline constexpr std::int32_t kOutOfStackSpace = 28;
inline constexpr std::int32_t kUndefinedProcedure = 35;
inline constexpr std::int32_t kObjectNotSet = 91;
inline constexpr std::int32_t kInvalidUseOfNull = 94;
inline constexpr std::int32_t kObjectRequired = 424;
inline constexpr std::int32_t kCannotCreateObject = 429;
inline constexpr std::int32_t kNoSuchMember = 438;
inline constexpr std::int32_t kWrongArgumentCount = 450;
inline constexpr std::int32_t kNotCollection = 451;
inline constexpr std::int32_t kUnsupportedType = 458;
inline constexpr std::int32_t kUndefinedVariable = 500;
inline constexpr std::int32_t kIllegalAssignment = 501;
// The host stopped the script (its time was up); not one the script can handle.
inline constexpr std::int32_t kAborted = static_cast<std::int32_t>(0x80004004u);

inline constexpr std::int32_t kSyntaxError = 1002;
inline constexpr std::int32_t kExpectedColon = 1003;
inline constexpr std::int32_t kExpectedOpenParen = 1005;
inline constexpr std::int32_t kExpectedCloseParen = 1006;
inline constexpr std::int32_t kExpectedIdentifier = 1010;
inline constexpr std::int32_t kExpectedEquals = 1011;
inline constexpr std::int32_t kExpectedIf = 1012;
inline constexpr std::int32_t kExpectedTo = 1013;
inline constexpr std::int32_t kExpectedEnd = 1014;
inline constexpr std::int32_t kExpectedFunction = 1015;
inline constexpr std::int32_t kExpectedSub = 1016;
inline constexpr std::int32_t kExpectedThen = 1017;
inline constexpr std::int32_t kExpectedWend = 1018;
inline constexpr std::int32_t kExpectedLoop = 1019;
inline constexpr std::int32_t kExpectedNext = 1020;
inline constexpr std::int32_t kExpectedCase = 1021;
inline constexpr std::int32_t kExpectedSelect = 1022;
inline constexpr std::int32_t kExpectedExpression = 1023;
inline constexpr std::int32_t kExpectedStatement = 1024;
inline constexpr std::int32_t kExpectedEndOfStatement = 1025;
inline constexpr std::int32_t kExpectedInteger = 1026;
inline constexpr std::int32_t kExpectedWhileOrUntil = 1027;
inline constexpr std::int32_t kExpectedWhileUntilOrEnd = 1028;
inline constexpr std::int32_t kInvalidNumber = 1031;
inline constexpr std::int32_t kInvalidCharacter = 1032;
inline constexpr std::int32_t kUnterminatedString = 1033;
inline constexpr std::int32_t kLoopWithoutDo = 1038;
inline constexpr std::int32_t kInvalidExit = 1039;
inline constexpr std::int32_t kInvalidForVariable = 1040;
inline constexpr std::int32_t kNameRedefined = 1041;
inline constexpr std::int32_t kMustBeFirstStatement = 1042;
inline constexpr std::int32_t kParenthesesCallingSub = 1044;
inline constexpr std::int32_t kExpectedLiteral = 1045;
inline constexpr std::int32_t kExpectedIn = 1046;
inline constexpr std::int32_t kUnexpectedNext = 1055;
}  // namespace err

// The language's description of the number: "Unknown runtime error" for a run-time number it
// has none for.
std::wstring ErrorText(std::int32_t number);

// A run-time error on its way to the nearest handler.
class ScriptError {
 public:
  // With the language's description of the number.
  explicit ScriptError(std::int32_t number);
  // With the description and ": '", the name, "'", as the language names what it tripped on.
  ScriptError(std::int32_t number, std::wstring_view name);
  ScriptError(std::int32_t number, std::wstring description, std::wstring source);

  std::int32_t Number() const { return number_; }
  const std::wstring& Description() const { return description_; }
  const std::wstring& Source() const { return source_; }
  // Where help on the error is, as Err.Raise gave it.
  const std::wstring& HelpFile() const { return helpFile_; }
  std::int32_t HelpContext() const { return helpContext_; }
  void SetHelp(std::wstring file, std::int32_t context) {
    helpFile_ = std::move(file);
    helpContext_ = context;
  }

 private:
  std::int32_t number_;
  std::wstring description_;
  std::wstring source_;
  std::wstring helpFile_;
  std::int32_t helpContext_ = 0;
};

// Where run-time errors come from, as Err.Source and the host give it.
inline constexpr const wchar_t* kRuntimeErrorSource = L"VBScript runtime error";
inline constexpr const wchar_t* kCompileErrorSource = L"VBScript compilation error";

[[noreturn]] void Raise(std::int32_t number);
[[noreturn]] void Raise(std::int32_t number, std::wstring_view name);

// The script's time ran out. Unlike ScriptError, no handler of the script can take it.
struct ScriptTimedOut {};

// A compile error at a 1-based line and column.
struct CompileError {
  std::int32_t number;
  std::int32_t line;
  std::int32_t column;
};

}  // namespace vbscript
