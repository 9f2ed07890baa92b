// Where the language's documented behaviour is easy to get wrong: arguments passed by reference,
// the layouts of procedures, the lexer's operators, precedence, names, conversions and error
// numbers.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/vbscript/case_table.h"

namespace {

using vbscript_test::ExpectErrors;
using vbscript_test::ExpectOutputs;

// Calling with no parentheses and calling through Call both pass an element by reference, so Inc
// a(0) followed by Call Inc(a(0)) takes 1 to 3. Wrapping the argument in its own parentheses, or
// ByVal, passes a copy. The element is chosen when the call starts: Bump a(i) with i = 0 still
// writes a(0) after the body sets i to 1, giving "9,". A write made before a failure stays in
// place: under Resume Next a(0) is 7 and Err.Number is 11.
TEST(VbscriptLanguage, ArrayElementsPassByReference) {
  ExpectOutputs({
      {"bare call and Call",
       L"Sub Inc(n)\nn = n + 1\nEnd Sub\nDim a(1)\na(0) = 1\nInc a(0)\nCall Inc(a(0))\nMsgBox a(0)", L"3"},
      {"swap two elements",
       L"Sub Swap(x, y)\nt = x : x = y : y = t\nEnd Sub\nDim arr(1)\narr(0) = \"a\" : arr(1) = \"b\"\nSwap arr(0), "
       L"arr(1)\nMsgBox arr(0) & arr(1)",
       L"ba"},
      {"parentheses pass a copy", L"Sub Inc(n)\nn = n + 1\nEnd Sub\nDim a(0)\na(0) = 1\nInc(a(0))\nMsgBox a(0)", L"1"},
      {"ByVal passes a copy", L"Sub Inc(ByVal n)\nn = n + 1\nEnd Sub\nDim a(0)\na(0) = 1\nInc a(0)\nMsgBox a(0)", L"1"},
      {"element of a two-dimensional dynamic array",
       L"Sub Inc(n)\nn = n + 1\nEnd Sub\nReDim m(1, 1)\nm(1, 0) = 5\nInc m(1, 0)\nMsgBox m(1, 0)", L"6"},
      {"function changes its argument",
       L"Function Twice(n)\nn = n * 2\nTwice = n\nEnd Function\nDim a(0)\na(0) = 4\nx = Twice(a(0))\nMsgBox x & \" \" "
       L"& "
       L"a(0)",
       L"8 8"},
      {"subscripts are taken when the call starts",
       L"Dim a(1)\ni = 0\nSub Bump(n)\ni = 1\nn = 9\nEnd Sub\nBump a(i)\nMsgBox a(0) & \",\" & a(1)", L"9,"},
      {"element of a local array",
       L"Sub Inc(n)\nn = n + 1\nEnd Sub\nSub Run()\nDim b(2)\nb(2) = 41\nInc b(2)\nMsgBox b(2)\nEnd Sub\nRun", L"42"},
      {"change kept when the procedure fails",
       L"Sub Fail(n)\nn = 7\nx = 1 / 0\nEnd Sub\nOn Error Resume Next\nDim a(0)\nFail a(0)\nMsgBox a(0) & \" \" & "
       L"Err.Number",
       L"7 11"},
  });
}

// Procedures are declared before any statement runs, whatever If block they sit in and even in a
// branch that never runs. Where one name is declared twice, the later declaration serves every
// call, including a call placed before both, hence "2|2". End Sub, End Function and End If may
// close a body on the same line as its statements.
TEST(VbscriptLanguage, ProcedureLayouts) {
  ExpectOutputs({
      {"sub declared in an if block", L"If True Then\nSub S()\nMsgBox \"in\"\nEnd Sub\nEnd If\nS", L"in"},
      {"function declared in a branch that does not run",
       L"If False Then\nFunction F()\nF = 2\nEnd Function\nEnd If\nMsgBox F()", L"2"},
      {"the last declaration wins", L"S\nSub S()\nMsgBox 1\nEnd Sub\nSub S()\nMsgBox 2\nEnd Sub\nS", L"2|2"},
      {"body on the header's line", L"Sub T() MsgBox \"one\" End Sub\nT", L"one"},
      {"function on one line", L"Function F(x) F = \"<\" & x & \">\" End Function\nMsgBox F(1)", L"<1>"},
      {"end right after a parenthesis", L"Sub S(x)\nMsgBox (\"[\" & x)End Sub\nS 5", L"[5"},
      {"one-line if closed by end if", L"If True Then MsgBox \"a\" Else MsgBox \"b\" End If", L"a"},
      {"one-line if without else closed by end if", L"If False Then MsgBox \"a\" End If : MsgBox \"after\"", L"after"},
  });
  // Two layouts must be refused: a Sub nested in another Sub, even through an If block, and a Dim
  // and a Sub that share one name.
  ExpectErrors(
      {
          {"procedure inside a procedure", L"Sub A()\nIf True Then\nSub B()\nEnd Sub\nEnd If\nEnd Sub", 1002, 3, 1},
          {"variable and procedure of one name", L"Dim S\nSub S()\nEnd Sub", 1041, 2, 5},
      },
      true);
}

// The lexer reads "=>", "=<" and "><" as comparisons. "&h" or "&o" followed by a letter that
// cannot be a digit is the & operator and then a name, so "&hi" concatenates hi. In "&h01or&h02"
// the literals end where "or" starts, and 1 Or 2 is 3.
TEST(VbscriptLanguage, LexerAndOperators) {
  std::wstring flatSum = L"x = 1";
  // The loop adds 399 terms to the first 1, so the flat chain of 400 operands sums to 400.
  for (int i = 1; i < 400; ++i) flatSum += L" + 1";
  flatSum += L"\nMsgBox x";
  std::wstring flatProduct = L"x = 1";
  for (int i = 1; i < 400; ++i) flatProduct += L" * 1";
  // The product is 1, then (1 And 1) Or 0 is still 1, so three precedence levels are mixed at the
  // chain's end.
  flatProduct += L" And 1 Or 0\nMsgBox x";
  // Every chain groups from the left: 10 - 4 - 3 is 3, 64 / 4 / 2 is 8, and 2 ^ 3 ^ 2 is (2 ^ 3) ^
  // 2 = 64; grouping from the right would give 512.
  ExpectOutputs({
      {"reversed comparison operators", L"MsgBox (2 => 1) & (1 =< 2) & (1 >< 2) & (1 >< 1)", L"TrueTrueTrueFalse"},
      {"concatenation with a name that starts with h", L"hi = \"there\"\nMsgBox \"x\" &hi", L"xthere"},
      {"concatenation with a name that starts with o", L"other = 1\nMsgBox \"x\" &other", L"x1"},
      {"hex literals next to an operator", L"MsgBox &h01or&h02", L"3"},
      {"parenthesised function name", L"Function F(x)\nF = x * 2\nEnd Function\ny = (F)(3)\nMsgBox y", L"6"},
      {"parenthesised name after Call", L"Sub S(x)\nMsgBox x\nEnd Sub\nCall (((S))) ((4))", L"4"},
      {"flat sum of 400 terms", flatSum.c_str(), L"400"},
      {"flat product of 400 factors", flatProduct.c_str(), L"1"},
      {"chains keep their order", L"MsgBox 10 - 4 - 3 & \" \" & 64 / 4 / 2 & \" \" & 2 ^ 3 ^ 2", L"3 8 64"},
  });
}

// Unary minus is applied before ^, so -3 ^ 2 is (-3) ^ 2 = 9 and 2 * -3 ^ 2 is 2 * 9 = 18. Binary
// minus stays looser: 0 - 3 ^ 2 is 0 - 9.
TEST(VbscriptLanguage, NegationBindsTighterThanPower) {
  ExpectOutputs({
      {"negated literal", L"MsgBox -3 ^ 2", L"9"},
      {"negated variable", L"x = 3\nMsgBox -x ^ 2", L"9"},
      {"negative exponent", L"MsgBox 2 ^ -1", L"0.5"},
      {"subtraction is still looser", L"MsgBox 0 - 3 ^ 2", L"-9"},
      {"inside a product", L"MsgBox 2 * -3 ^ 2", L"18"},
  });
}

TEST(VbscriptLanguage, NamesOfTheLanguage) {
  // FormatCurrency's optional arguments are, in order, the digit count, the leading zero,
  // parentheses for negatives and grouping. Empty slots keep their defaults, so FormatCurrency(-2,
  // 1, , False) gives one digit and a minus sign instead of parentheses.
  ExpectOutputs({
      {"type and compare constants", L"MsgBox vbDataObject & \" \" & vbDecimal & \" \" & vbDatabaseCompare",
       L"13 14 2"},
      {"message box constants",
       L"MsgBox vbMsgBoxHelpButton & \" \" & vbMsgBoxSetForeground & \" \" & vbMsgBoxRight & \" \" & "
       L"vbMsgBoxRtlReading",
       L"16384 65536 524288 1048576"},
      {"engine and version",
       L"MsgBox ScriptEngine & \" \" & ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion", L"VBScript 5.8"},
      {"build version is a number", L"MsgBox IsNumeric(ScriptEngineBuildVersion)", L"True"},
      {"currency", L"MsgBox FormatCurrency(1234.5)", L"$1,234.50"},
      {"negative currency in parentheses", L"MsgBox FormatCurrency(-1234.5)", L"($1,234.50)"},
      {"negative currency with a sign", L"MsgBox FormatCurrency(-2, 1, , False)", L"-$2.0"},
      {"currency without the leading zero", L"MsgBox FormatCurrency(0.25, 2, False)", L"$.25"},
      {"currency without grouping", L"MsgBox FormatCurrency(1234567, 0, , , False)", L"$1234567"},
  });
  // Null cannot be formatted as currency and must raise an error instead of returning text.
  ExpectErrors({{"currency of null", L"x = FormatCurrency(Null)", 13, 1}}, false);
}

TEST(VbscriptLanguage, ConversionsAndTypes) {
  // CDate("1") is 12/31/1899, so day 0 is the day before it. "2.5" is two days plus half a day,
  // which is noon. Not of "5" is the bitwise complement, -6. CByte(True) is 255. &hFFFF still fits
  // an Integer and reads as -1, while &h10000 needs a Long. A Dim run again inside a loop keeps
  // the elements already set. Asc of a character the code page lacks gives 63, printed right
  // before Asc("A"), 65.
  ExpectOutputs({
      {"number text to date", L"MsgBox CDate(\"1\") & \" \" & CDate(\"2.5\")", L"12/31/1899 1/1/1900 12:00:00 PM"},
      {"boolean words in hashes", L"MsgBox CBool(\"#TRUE#\") & CBool(\"#false#\")", L"TrueFalse"},
      {"hashed word as condition", L"If \"#TRUE#\" Then MsgBox \"yes\"", L"yes"},
      {"not of a hashed word", L"MsgBox Not \"#FALSE#\"", L"True"},
      {"not of numeric text", L"MsgBox Not \"5\"", L"-6"},
      {"true as a byte", L"MsgBox CByte(True) & TypeName(CByte(True))", L"255Byte"},
      {"single compared with double", L"MsgBox CSng(0.001 * 0.001) = 0.000001", L"True"},
      {"round keeps a boolean", L"MsgBox TypeName(Round(True)) & Round(True)", L"BooleanTrue"},
      {"abs of a boolean is an integer", L"MsgBox TypeName(Abs(False)) & Abs(False) & Abs(True)", L"Integer01"},
      {"suffixed hex is long", L"MsgBox TypeName(&h10&) & &h10& & TypeName(&hffFFffFF&) & &hffFFffFF&",
       L"Long16Long-1"},
      {"hex that fits is an integer", L"MsgBox TypeName(&h10) & TypeName(&hFFFF) & &hFFFF & TypeName(&h10000)",
       L"IntegerInteger-1Long"},
      {"an array from its dim on", L"MsgBox IsArray(arr)\nDim arr(3)\nMsgBox IsArray(arr) & UBound(arr)",
       L"False|True3"},
      {"a dim run again keeps the elements",
       L"For i = 1 To 2\nDim a(1)\nIf i = 1 Then a(0) = \"kept\"\nNext\nMsgBox a(0)", L"kept"},
      {"chr and asc through the code page",
       L"MsgBox (Chr(128) = ChrW(8364)) & Asc(ChrW(8364)) & Asc(Chr(159)) & (String(2, 128) = ChrW(8364) & "
       L"ChrW(8364))",
       L"True128159True"},
      {"asc of a character outside the code page", L"MsgBox Asc(ChrW(&h4E00)) & Asc(\"A\")", L"6365"},
  });
}

TEST(VbscriptLanguage, ErrorNumbers) {
  // Err.Raise takes only numbers that fit in 16 bits; larger plain values are error 5. The value
  // &h800A000B& has 11 in its low 16 bits and must come back as 11.
  ExpectErrors(
      {
          {"conversion called as a statement", L"Call CInt(1)", 458, 1},
          {"conversion without Call", L"CStr 1", 458, 1},
          {"randomize used as a value", L"x = Randomize(0)", 13, 1},
          {"instrrev of null", L"x = InStrRev(Null, \"a\")", 94, 1},
          {"split of null", L"x = Split(Null)", 5, 1},
          {"weekday of null", L"x = Weekday(Null)", 13, 1},
          {"mid with text start and null length", L"x = Mid(\"test\", \"a\", Null)", 94, 1},
          {"mid with zero start and null length", L"x = Mid(\"test\", 0, Null)", 94, 1},
          {"split with compare 2", L"x = Split(\"a b\", \" \", -1, 2)", 5, 1},
          {"formatnumber of null", L"x = FormatNumber(Null)", 13, 1},
          {"formatpercent of null", L"x = FormatPercent(Null)", 13, 1},
          {"redim of a fixed array with a text bound", L"Dim a(3)\nReDim a(\"x\")", 10, 2},
          {"raise of a number beyond 16 bits", L"Err.Raise &h10000&", 5, 1},
          {"raise of out of memory", L"Err.Raise &h8007000E&", 7, 1},
          {"raise of a runtime error code", L"Err.Raise &h800A000B&", 11, 1},
      },
      false);
  // InStr with empty text finds it at the start position, as long as that position lies within the
  // text: start 20 is past "abcdef" and gives 0, start 3 gives 3, hence "03". Err.Raise with only
  // a number keeps the earlier Source and Description, and also HelpFile and HelpContext; after
  // Err.Clear a raised number takes its own standard text.
  ExpectOutputs({
      {"empty text found at its start", L"MsgBox InStr(20, \"abcdef\", \"\", 0) & InStr(3, \"abcdef\", \"\")", L"03"},
      {"call of a function with a value", L"Call MsgBox(\"shown\")", L"shown"},
      {"rnd(0) before any rnd", L"MsgBox Rnd(0)", L"0.01953125"},
      {"randomize as a statement", L"Randomize 0\nRandomize\nMsgBox TypeName(Rnd)", L"Single"},
      {"object errors keep their number",
       L"On Error Resume Next\nErr.Raise vbObjectError + 1\nMsgBox Err.Number = vbObjectError + 1", L"True"},
      {"raise keeps the previous source and description",
       L"On Error Resume Next\nErr.Raise 1000, \"src\", \"desc\"\nErr.Raise 1001\nMsgBox Err.Number & \"/\" & "
       L"Err.Source & \"/\" & Err.Description",
       L"1001/src/desc"},
      {"after clear the number's own text",
       L"On Error Resume Next\nErr.Raise 1000, \"src\", \"desc\"\nErr.Clear\nErr.Raise 6\nMsgBox Err.Description",
       L"Overflow"},
      {"help file and context",
       L"On Error Resume Next\nErr.Raise 5, \"s\", \"d\", \"help.chm\", 42\nMsgBox Err.HelpFile & Err.HelpContext",
       L"help.chm42"},
      {"help kept by the next raise",
       L"On Error Resume Next\nErr.Raise 5, \"s\", \"d\", \"help.chm\", 42\nErr.Raise 6\nMsgBox Err.HelpFile & "
       L"Err.HelpContext",
       L"help.chm42"},
  });
}

}  // namespace
