// Random and cut-off programs: whatever they are, the interpreter answers with a result or an
// error, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine/vbscript/script_runner.h"

namespace {

// Pieces of the language, glued at random into programs that are often almost right.
const std::vector<std::wstring> kPieces = {
    L"Dim ",
    L"ReDim ",
    L"Preserve ",
    L"a",
    L"b",
    L"c(",
    L")",
    L"(",
    L",",
    L" = ",
    L"Set ",
    L"If ",
    L" Then",
    L"Else",
    L"ElseIf ",
    L"End If",
    L"Select Case ",
    L"Case ",
    L"End Select",
    L"For ",
    L" To ",
    L" Step ",
    L"Next",
    L"For Each ",
    L" In ",
    L"Do",
    L"Loop",
    L" While ",
    L" Until ",
    L"Wend",
    L"Exit Do",
    L"Exit For",
    L"Sub s(",
    L"End Sub",
    L"Function f(",
    L"End Function",
    L"ByVal ",
    L"ByRef ",
    L"Call ",
    L"On Error Resume Next",
    L"On Error GoTo 0",
    L"Err.Raise ",
    L"Err.Clear",
    L"Err.Number",
    L" + ",
    L" - ",
    L" * ",
    L" / ",
    L" \\ ",
    L" Mod ",
    L" ^ ",
    L" & ",
    L" And ",
    L" Or ",
    L" Not ",
    L" Xor ",
    L" Is ",
    L" < ",
    L" >= ",
    L" <> ",
    L"1",
    L"0",
    L"-1",
    L"32767",
    L"2147483647",
    L"1.5E+300",
    L"&HFFFF",
    L"\"text\"",
    L"\"\"",
    L"#1/1/2024#",
    L"Empty",
    L"Null",
    L"Nothing",
    L"True",
    L"Len(",
    L"Mid(",
    L"Left(",
    L"InStr(",
    L"Replace(",
    L"Split(",
    L"Join(",
    L"Array(",
    L"UBound(",
    L"CInt(",
    L"CDate(",
    L"DateAdd(\"m\", ",
    L"String(",
    L"Space(",
    L"MsgBox ",
    L"CreateObject(",
    L"s",
    L"f(",
    L"x.y",
    L".",
    L":",
    L"\n",
    L"\n",
    L"\n",
    L" _\n",
    L"'comment\n",
};

// Builds one random program by drawing a length from 1 to 60 and then that many pieces, uniformly
// and with repeats, from kPieces. Given the same engine state it always yields the same text, so a
// failing program can be rebuilt from the seed and the number of earlier draws.
std::wstring RandomProgram(std::mt19937& random) {
  // Both bounds are inclusive, so size() - 1 is the last index; kPieces is never empty, so the
  // subtraction cannot wrap.
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  // The smallest length is 1, so a program is never empty.
  std::uniform_int_distribution<int> length(1, 60);
  std::wstring program;
  // The count is drawn once, when the loop starts; each pass then draws one piece. "\n" is listed
  // three times, so bare line breaks come up three times as often as any other single piece.
  for (int i = length(random); i > 0; --i) program += kPieces[piece(random)];
  return program;
}

// Programs that run; cutting them anywhere gives broken ones of every kind.
const std::vector<std::wstring> kPrograms = {
    L"Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\nMsgBox Fact(6)",
    L"Dim a()\nReDim a(3)\nFor i = 0 To 3\na(i) = i * 2\nNext\nReDim Preserve a(5)\nMsgBox Join(a, \",\")",
    L"On Error Resume Next\nx = 1 / 0\nIf Err.Number <> 0 Then MsgBox Err.Description Else MsgBox \"none\"",
    L"s = \"\"\nDo While Len(s) < 10\ns = s & Chr(65 + Len(s))\nLoop\nSelect Case Left(s, 1)\nCase \"A\"\nMsgBox "
    L"s\nCase Else\nMsgBox \"?\"\nEnd Select",
    L"d = #1/31/2024 10:00#\nMsgBox DateAdd(\"m\", 1, d) & FormatDateTime(d, vbLongDate) & DateDiff(\"d\", d, Now)",
    L"Sub Swap(ByRef x, ByRef y)\nDim t : t = x : x = y : y = t\nEnd Sub\na = 1 : b = \"two\"\nSwap a, b\nMsgBox a & b",
};

// The outcome is dropped, so the tests only check that Run returns without crashing. The 50 ms
// limit goes to the interpreter's SetTimeLimit and keeps endless loops such as a random "Do" …
// "Loop" short.
void RunQuietly(const std::wstring& program) {
  // Whatever the outcome; this only has to come back.
  vbscript_test::Run(program, std::chrono::milliseconds(50));
}

TEST(VbscriptFuzz, RandomProgramsEndInAResultOrAnError) {
  // mt19937's sequence is fixed by the standard, but the mapping done by uniform_int_distribution
  // may differ between standard libraries, so the 3000 programs repeat only on one toolchain.
  std::mt19937 random(20240115);
  for (int i = 0; i < 3000; ++i) RunQuietly(RandomProgram(random));
}

TEST(VbscriptFuzz, TruncatedAndDamagedProgramsEndInAResultOrAnError) {
  std::mt19937 random(7);
  for (const std::wstring& program : kPrograms) {
    // cut runs up to size() inclusive, so the empty string and the whole program are both run, for
    // size() + 1 runs per program.
    for (std::size_t cut = 0; cut <= program.size(); ++cut) RunQuietly(program.substr(0, cut));
    // The range needs a non-empty program; every entry of kPrograms has text, so size() - 1 does
    // not wrap.
    std::uniform_int_distribution<std::size_t> place(0, program.size() - 1);
    // Codes 1 to 0x7F cover ASCII without NUL, control characters and line breaks included.
    std::uniform_int_distribution<int> character(1, 0x7F);
    for (int i = 0; i < 200; ++i) {
      // A fresh copy each time keeps the damage to one character per run instead of letting it
      // build up; the drawn character may equal the one it replaces.
      std::wstring damaged = program;
      damaged[place(random)] = static_cast<wchar_t>(character(random));
      RunQuietly(damaged);
    }
  }
}

}  // namespace
