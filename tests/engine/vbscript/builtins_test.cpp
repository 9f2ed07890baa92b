// The built-in functions.
#include <gtest/gtest.h>

#include "tests/engine/vbscript/case_table.h"

namespace {

using vbscript_test::ExpectOutputs;

// Expects Left and Right to cap the count at the text's length and Mid to return nothing once its
// start is past the end. So Left(s, 99) gives all of "Velloran", and Mid(s, 20) gives an empty
// piece after the last "|". Mid(s, 6) without a length runs to the end and gives "ran".
TEST(VbscriptBuiltins, Text) {
  // Len(12345) counts the five digits of the number's text. InStr with a final 1 compares as text,
  // so "b" is found at 2 in "ABC". An empty search text is found at 1. Split of an empty text has
  // UBound -1, and Split's limit of 2 leaves "b c" whole.
  ExpectOutputs({
      {"left right mid",
       L"s = \"Velloran\"\nMsgBox Left(s, 3) & \"|\" & Right(s, 2) & \"|\" & Mid(s, 4, 2) & \"|\" & "
       L"Mid(s, 6) & \"|\" & Left(s, 99) & \"|\" & Mid(s, 20)",
       L"Vel|an|lo|ran|Velloran|"},
      {"len", L"MsgBox Len(\"abc\") & Len(\"\") & Len(12345) & IsNull(Len(Null))", L"305True"},
      {"instr",
       L"MsgBox InStr(\"abcabc\", \"c\") & InStr(4, \"abcabc\", \"c\") & InStr(\"abc\", \"z\") & "
       L"InStr(1, \"ABC\", \"b\", 1) & InStr(\"abc\", \"\")",
       L"36021"},
      {"instrrev", L"MsgBox InStrRev(\"abcabc\", \"b\") & InStrRev(\"abcabc\", \"b\", 4) & InStrRev(\"abc\", \"x\")",
       L"520"},
      {"case and trim",
       L"MsgBox UCase(\"aBc\") & LCase(\"ÄB\") & \"[\" & Trim(\"  x  \") & \"][\" & LTrim(\" y \") & "
       L"\"][\" & RTrim(\" z \") & \"]\"",
       L"ABCäb[x][y ][ z]"},
      {"replace",
       L"MsgBox Replace(\"a-b-c\", \"-\", \"+\") & \" \" & Replace(\"a-b-c\", \"-\", \"\", 1, 1) & \" \" & "
       L"Replace(\"aXbxc\", \"x\", \"_\", 1, -1, 1) & \" \" & Replace(\"abcabc\", \"b\", \"B\", 3)",
       L"a+b+c ab-c a_b_c caBc"},
      {"split and join",
       L"a = Split(\"x,y,,z\", \",\")\nMsgBox UBound(a) & Join(a, \"/\") & UBound(Split(\"\")) & "
       L"Join(Split(\"a b c\", \" \", 2), \"|\")",
       L"3x/y//z-1a|b c"},
      {"space string reverse",
       L"MsgBox \"[\" & Space(2) & \"]\" & String(3, \"xy\") & String(2, 65) & StrReverse(\"abc\")", L"[  ]xxxAAcba"},
      {"strcomp",
       L"MsgBox StrComp(\"a\", \"b\") & StrComp(\"b\", \"a\") & StrComp(\"A\", \"a\", 1) & StrComp(\"A\", \"a\")",
       L"-110-1"},
      {"character codes", L"MsgBox Asc(\"A\") & Chr(66) & AscW(ChrW(8364)) & Len(vbCrLf) & Asc(vbTab)", L"65B836429"},
      {"hex and oct", L"MsgBox Hex(255) & \" \" & Hex(-1) & \" \" & Hex(CLng(-1)) & \" \" & Oct(8)",
       L"FF FFFF FFFFFFFF 10"},
  });
}

// Int rounds down and Fix rounds toward zero, so -1.5 gives -2 and -1. Round sends halves to the
// even neighbour: 2.5 to 2, 3.5 to 4 and -1.5 to -2. Abs(-32768) is a Long because 32768 is past
// the Integer range.
TEST(VbscriptBuiltins, Numbers) {
  // A negative Rnd argument reseeds, so Rnd(-5) repeats x even after Randomize, and Rnd(0) repeats
  // the last value. FormatNumber's later arguments set the leading digit, the parentheses and the
  // grouping: 0 gives "-.5", -1 gives "(3.00)", and no grouping gives "1234".
  ExpectOutputs({
      {"int and fix", L"MsgBox Int(-1.5) & Fix(-1.5) & Int(1.7) & Fix(1.7) & IsNull(Int(Null)) & TypeName(Fix(True))",
       L"-2-111TrueInteger"},
      {"round half to even", L"MsgBox Round(2.5) & Round(3.5) & \" \" & Round(3.14159, 2) & \" \" & Round(-1.5)",
       L"24 3.14 -2"},
      {"abs sgn sqr", L"MsgBox Abs(-3) & Sgn(-2) & Sgn(0) & Sqr(16) & TypeName(Abs(-32768))", L"3-104Long"},
      {"exp log", L"MsgBox Round(Exp(1), 4) & \" \" & Round(Log(100) / Log(10), 6)", L"2.7183 2"},
      {"trigonometry", L"MsgBox Round(Sin(0), 3) & Round(Cos(0), 3) & Round(Atn(1) * 4, 5)", L"013.14159"},
      {"rnd repeats after a negative seed",
       L"Rnd -1\nRandomize 7\nx = Rnd(-5)\ny = Rnd()\nz = Rnd(-5)\nMsgBox (x = z) & "
       L"(x <> y) & (x >= 0 And x < 1) & (Rnd(0) = z)",
       L"TrueTrueTrueTrue"},
      {"format number",
       L"MsgBox FormatNumber(1234567.891) & \"|\" & FormatNumber(-0.5, 1, 0) & \"|\" & "
       L"FormatNumber(1234.5, 0, , , 0) & \"|\" & FormatNumber(-3, 2, , -1) & \"|\" & FormatPercent(0.256)",
       L"1,234,567.89|-.5|1234|(3.00)|25.60%"},
  });
}

// Weekday 2 is Monday, with Sunday counted as 1. In TimeSerial(25, 0, 0), 25 hours is one day and
// one hour past day zero, hence 12/31/1899 1:00 AM. DateAdd clamps to the month's last day, so
// 1/31/2024 plus a month is 2/29/2024.
TEST(VbscriptBuiltins, Dates) {
  // DateDiff counts boundaries crossed rather than whole spans: 1/31 to 2/1 is 1 month, 12/31 to
  // 1/1 is 1 year, and Saturday 1/6 to Sunday 1/7 is 1 week. DatePart gives quarter 2, day 32,
  // week 2 and weekday 1, which join to "23221".
  ExpectOutputs({
      {"parts",
       L"d = #1/15/2024 14:05:09#\nMsgBox Year(d) & \" \" & Month(d) & \" \" & Day(d) & \" \" & Hour(d) & \" \" & "
       L"Minute(d) & \" \" & Second(d) & \" \" & Weekday(d)",
       L"2024 1 15 14 5 9 2"},
      {"serials roll over",
       L"MsgBox DateSerial(2024, 13, 1) & \"|\" & DateSerial(2024, 3, 0) & \"|\" & DateSerial(99, 1, "
       L"1) & \"|\" & TimeSerial(25, 0, 0)",
       L"1/1/2025|2/29/2024|1/1/1999|12/31/1899 1:00:00 AM"},
      {"names",
       L"MsgBox MonthName(2) & MonthName(12, True) & WeekdayName(1) & WeekdayName(2, True) & WeekdayName(1, "
       L"False, vbMonday)",
       L"FebruaryDecSundayMonMonday"},
      {"date add",
       L"MsgBox DateAdd(\"m\", 1, #1/31/2024#) & \"|\" & DateAdd(\"yyyy\", -1, #2/29/2024#) & \"|\" & "
       L"DateAdd(\"d\", 10, #12/25/2023#) & \"|\" & DateAdd(\"h\", 36, #1/1/2024#) & \"|\" & "
       L"DateAdd(\"n\", -1, #1/1/2024#)",
       L"2/29/2024|2/28/2023|1/4/2024|1/2/2024 12:00:00 PM|12/31/2023 11:59:00 PM"},
      {"date diff",
       L"MsgBox DateDiff(\"d\", #1/1/2024#, #3/1/2024#) & \" \" & DateDiff(\"m\", #1/31/2024#, #2/1/2024#) & "
       L"\" \" & DateDiff(\"yyyy\", #12/31/2023#, #1/1/2024#) & \" \" & DateDiff(\"h\", #1/1/2024 23:00#, "
       L"#1/2/2024 1:00#) & \" \" & DateDiff(\"d\", #3/1/2024#, #1/1/2024#) & \" \" & DateDiff(\"ww\", "
       L"#1/6/2024#, #1/7/2024#)",
       L"60 1 1 2 -60 1"},
      {"date part",
       L"MsgBox DatePart(\"q\", #5/1/2024#) & DatePart(\"y\", #2/1/2024#) & DatePart(\"ww\", #1/7/2024#) & "
       L"DatePart(\"w\", #1/7/2024#)",
       L"23221"},
      {"format date time",
       L"d = #1/15/2024 14:30:00#\nMsgBox FormatDateTime(d, vbLongDate) & \"|\" & FormatDateTime(d, "
       L"vbShortDate) & \"|\" & FormatDateTime(d, vbLongTime) & \"|\" & FormatDateTime(d, vbShortTime)",
       L"Monday, January 15, 2024|1/15/2024|2:30:00 PM|14:30"},
      {"date and time values", L"MsgBox DateValue(\"1/15/2024 10:00\") & \"|\" & TimeValue(\"1/15/2024 10:00\")",
       L"1/15/2024|10:00:00 AM"},
      {"now has today's date", L"MsgBox (Int(Now) = Date) & (Now - Date < 1) & (Timer >= 0)", L"TrueTrueTrue"},
  });
}

// IsNumeric accepts Empty and text with spaces and an exponent but rejects Null. IsDate rejects
// 2/30/2024 because February 2024 ends on the 29th, and it rejects the plain number 3.
TEST(VbscriptBuiltins, TestsAndArrays) {
  // RGB packs red, green and blue in 256ths: 1 + 2*256 + 3*65536 = 197121. Filter with a final 1
  // matches as text, so "Apricot" matches "ap". False keeps only the items that do not match.
  ExpectOutputs({
      {"is numeric",
       L"MsgBox IsNumeric(\"12.5\") & IsNumeric(\"abc\") & IsNumeric(Empty) & IsNumeric(Null) & "
       L"IsNumeric(\" 1e3 \")",
       L"TrueFalseTrueFalseTrue"},
      {"is date", L"MsgBox IsDate(\"2/30/2024\") & IsDate(\"2/29/2024\") & IsDate(#1/1/2024#) & IsDate(3)",
       L"FalseTrueTrueFalse"},
      {"is empty null object array",
       L"Dim v\nMsgBox IsEmpty(v) & IsNull(Null) & IsObject(Err) & IsArray(Array()) & "
       L"IsArray(\"a\")",
       L"TrueTrueTrueTrueFalse"},
      {"array bounds", L"a = Array(1, \"b\", 3)\nMsgBox LBound(a) & UBound(a) & UBound(Array())", L"02-1"},
      {"filter",
       L"MsgBox Join(Filter(Array(\"apple\", \"berry\", \"Apricot\"), \"ap\", True, 1), \",\") & \"|\" & "
       L"Join(Filter(Array(\"apple\", \"berry\"), \"ap\", False), \",\")",
       L"apple,Apricot|berry"},
      {"rgb", L"MsgBox RGB(1, 2, 3)", L"197121"},
  });
}

TEST(VbscriptBuiltins, MessageBoxGoesToTheHost) {
  vbscript_test::RecordingHost host;
  // The host's reply to the Yes/No prompt; the script shows it back through the second MsgBox.
  host.answer = 6;
  vbscript::Interpreter interpreter(&host);
  // The test requires both Parse and Run to return false here.
  ASSERT_FALSE(interpreter.Parse(L"r = MsgBox(\"Continue?\", vbYesNo + vbQuestion, \"Check\")\nMsgBox r"));
  ASSERT_FALSE(interpreter.Run());
  EXPECT_EQ(host.output, L"Continue?|6");
  // The recorded title and buttons come from the last call, `MsgBox r`, which passes neither, so
  // they are "VBScript" and 0 rather than "Check" and vbYesNo + vbQuestion.
  EXPECT_EQ(host.lastTitle, L"VBScript");
  EXPECT_EQ(host.lastButtons, 0);
}

}  // namespace
