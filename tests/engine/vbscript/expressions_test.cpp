// Operators, their precedence, and the language's coercion and comparison rules.
#include <gtest/gtest.h>

#include "tests/engine/vbscript/case_table.h"

namespace {

using vbscript_test::ExpectOutputs;

TEST(VbscriptExpressions, Precedence) {
  ExpectOutputs({
      {"multiplication before addition", L"MsgBox 2 + 3 * 4", L"14"},
      {"negation before power", L"MsgBox -2 ^ 2", L"4"},
      {"power is left associative", L"MsgBox 2 ^ 3 ^ 2", L"64"},
      {"negative exponent", L"MsgBox 2 ^ -1", L"0.5"},
      {"integer division after multiplication", L"MsgBox 7 \\ 2 * 2", L"1"},
      {"mod after integer division", L"MsgBox 7 Mod 4 \\ 2", L"1"},
      {"addition after mod", L"MsgBox 5 Mod 3 + 1", L"3"},
      {"concatenation after addition", L"MsgBox 1 + 2 & 3", L"33"},
      {"comparison after concatenation", L"MsgBox \"a\" & \"b\" = \"ab\"", L"True"},
      {"not after comparison", L"MsgBox Not 1 = 2", L"True"},
      {"and before or", L"MsgBox True Or True And False", L"True"},
      {"or before xor", L"MsgBox True Xor True Or False", L"False"},
      {"parentheses", L"MsgBox (2 + 3) * 4", L"20"},
  });
}

// Sums widen from Integer to Long to Double only when they overflow. Integer division first rounds
// operands half to even: 7.5 becomes 8 and gives 4, while 6.5 becomes 6 and gives 3. True is -1,
// so True + True is -2.
TEST(VbscriptExpressions, ArithmeticTypes) {
  // &HFFFF is the Integer -1, but with & it is the Long 65535. &H10 + &O10 is 16 + 8 = 24. CCur
  // keeps four decimals, so 1.23456 becomes 1.2346. February 2024 has 29 days.
  ExpectOutputs({
      {"integer stays integer", L"MsgBox TypeName(1 + 1)", L"Integer"},
      {"integer overflow becomes long", L"MsgBox TypeName(32767 + 1) & (32767 + 1)", L"Long32768"},
      {"long overflow becomes double", L"MsgBox TypeName(2147483647 + 1)", L"Double"},
      {"division is double", L"MsgBox TypeName(6 / 3) & 6 / 4", L"Double1.5"},
      {"integer division truncates", L"MsgBox 7 \\ 2 & \" \" & -7 \\ 2", L"3 -3"},
      {"integer division rounds operands to even", L"MsgBox 7.5 \\ 2 & \" \" & 6.5 \\ 2", L"4 3"},
      {"mod keeps the dividend's sign", L"MsgBox -7 Mod 3", L"-1"},
      {"text and number add as numbers", L"MsgBox \"5\" + 3 & TypeName(\"5\" + 3)", L"8Double"},
      {"two texts add as text", L"MsgBox \"5\" + \"3\"", L"53"},
      {"empty plus empty", L"MsgBox TypeName(Empty + Empty)", L"Integer"},
      {"empty leaves the other side", L"MsgBox Empty + \"x\"", L"x"},
      {"boolean arithmetic", L"MsgBox True + True & TypeName(True + True)", L"-2Integer"},
      {"null propagates", L"MsgBox IsNull(Null + 1) & IsNull(-Null) & IsNull(Null * 2)", L"TrueTrueTrue"},
      {"null concatenates as nothing", L"MsgBox Null & \"x\" & Null", L"x"},
      {"negating the smallest integer", L"MsgBox TypeName(-(-32768)) & -(-32768)", L"Long32768"},
      {"double formatting", L"MsgBox 0.1 + 0.2 & \" \" & 1E+15 & \" \" & 0.00001 & \" \" & 1 / 3",
       L"0.3 1E+15 1E-05 0.333333333333333"},
      {"currency", L"MsgBox CCur(1.23456) & TypeName(CCur(2) * 3)", L"1.2346Currency"},
      {"date plus days", L"MsgBox #1/31/2024# + 1", L"2/1/2024"},
      {"date minus date is days", L"MsgBox #3/1/2024# - #2/1/2024#", L"29"},
      {"hex and octal literals", L"MsgBox &HFF & \" \" & &H10 + &O10 & \" \" & &HFFFF & \" \" & &HFFFF&",
       L"255 24 -1 65535"},
  });
}

// 12 And 10 is binary 1100 & 1010 = 8, 12 Or 3 is 15, 5 Xor 1 is 4, and Not 0 is -1. Null is
// decided by the other side only when that side fixes the result: And with False, Or with True.
TEST(VbscriptExpressions, LogicalOperators) {
  // "no short circuit" shows F running even though False already decides the And.
  ExpectOutputs({
      {"booleans", L"MsgBox (True And False) & (True Or False) & (True Xor True) & (True Eqv True) & (False Imp False)",
       L"FalseTrueFalseTrueTrue"},
      {"bitwise on numbers", L"MsgBox (12 And 10) & \" \" & (12 Or 3) & \" \" & (5 Xor 1) & \" \" & Not 0",
       L"8 15 4 -1"},
      {"null and false is false", L"MsgBox (Null And False) & IsNull(Null And True)", L"FalseTrue"},
      {"null or true is true", L"MsgBox (Null Or True) & IsNull(Null Or False)", L"TrueTrue"},
      {"no short circuit", L"Function F()\nMsgBox \"called\"\nF = True\nEnd Function\nx = False And F()", L"called"},
  });
}

// Text compares by character code, so "B" (66) is less than "a" (97). A variable is converted when
// compared with a literal. Between two variables, text ranks above any number, so a = b is False
// and b < a is True. True < False because -1 < 0.
TEST(VbscriptExpressions, Comparisons) {
  ExpectOutputs({
      {"numbers", L"MsgBox (1 < 2) & (2 <= 2) & (3 > 4) & (4 >= 5) & (1 <> 1)", L"TrueTrueFalseFalseFalse"},
      {"text is binary", L"MsgBox (\"abc\" < \"abd\") & (\"a\" = \"A\") & (\"B\" < \"a\")", L"TrueFalseTrue"},
      {"text variable against number literal", L"a = \"10\"\nMsgBox a = 10", L"True"},
      {"number variable against text literal", L"b = 10\nMsgBox b = \"10\"", L"True"},
      {"text and number variables", L"a = \"10\" : b = 10\nMsgBox (a = b) & (b < a)", L"FalseTrue"},
      {"empty is zero and empty text", L"MsgBox (Empty = 0) & (Empty = \"\")", L"TrueTrue"},
      {"null compares to null", L"MsgBox IsNull(Null = 1) & IsNull(1 <> Null)", L"TrueTrue"},
      {"booleans compare as numbers", L"MsgBox (True = -1) & (True < False)", L"TrueTrue"},
      {"dates compare as dates", L"MsgBox #1/2/2024# > #1/1/2024#", L"True"},
      {"is compares objects", L"Set a = Err\nMsgBox (a Is Err) & (a Is Nothing)", L"TrueFalse"},
  });
}

TEST(VbscriptExpressions, Conversions) {
  // CInt, CLng and CByte round half to even: 2, 4, -2 and 0. The text cases sum 12 + 15 + 16 = 43.
  // VarType gives 0 for Empty, 8 for String, 8204 for an array of variants (8192 + 12) and 11 for
  // Boolean.
  ExpectOutputs({
      {"rounding half to even", L"MsgBox CInt(2.5) & CInt(3.5) & CLng(-2.5) & CByte(0.5)", L"24-20"},
      {"text to numbers", L"MsgBox CLng(\" 12 \") + CDbl(\"1.5e1\") + CInt(\"&H10\")", L"43"},
      {"thousands separators", L"MsgBox CDbl(\"1,234.5\")", L"1234.5"},
      {"booleans", L"MsgBox CBool(\"true\") & CBool(0) & CBool(\"-1\") & CStr(True)", L"TrueFalseTrueTrue"},
      {"dates from text", L"MsgBox CDate(\"2024-01-15 14:30\") & \"|\" & CDate(\"January 5, 2024\")",
       L"1/15/2024 2:30:00 PM|1/5/2024"},
      {"time only", L"MsgBox CDate(\"9:05:03 pm\") & \"|\" & TimeSerial(0, 0, 0)", L"9:05:03 PM|12:00:00 AM"},
      {"type names",
       L"MsgBox TypeName(1) & TypeName(100000) & TypeName(1.5) & TypeName(\"\") & TypeName(Null) & "
       L"TypeName(Nothing) & TypeName(Array()) & TypeName(Now) & TypeName(CSng(1)) & TypeName(CByte(1))",
       L"IntegerLongDoubleStringNullNothingVariant()DateSingleByte"},
      {"var types", L"MsgBox VarType(Empty) & VarType(\"\") & VarType(Array(1)) & VarType(True)", L"08820411"},
  });
}

}  // namespace
