// Each statement of the language, run as small programs whose message boxes are the output.
#include <gtest/gtest.h>

#include "tests/engine/vbscript/case_table.h"

namespace {

using vbscript_test::ExpectOutputs;

// "s = s & Change()" reads s as "a" before Change sets the global s to "z", so the result is "a!".
// Null inside a concatenation counts as empty text, so s & s & Null gives "abab". Appending text
// to an Integer makes the variable a String. Appending to a copy leaves the original unchanged, so
// the output is "xxy".
TEST(VbscriptStatements, DeclarationsAndAssignment) {
  ExpectOutputs({
      {"dim and assign", L"Dim a, b\na = 5 : b = a * 2\nMsgBox b", L"10"},
      {"implicit variable", L"x = \"it\"\nMsgBox x & TypeName(y)", L"itEmpty"},
      {"constants", L"Const Greeting = \"Hi\", Twice = 2\nMsgBox Greeting & Twice * 3", L"Hi6"},
      {"set and nothing", L"Dim o\nSet o = Nothing\nMsgBox o Is Nothing", L"True"},
      {"names ignore case", L"DIM Total\ntotal = 3\nMsgBox TOTAL", L"3"},
      {"appending builds the text", L"s = \"\"\nFor i = 1 To 5\ns = s & i & \",\"\nNext\nMsgBox s", L"1,2,3,4,5,"},
      {"appending reads the variable before the rest",
       L"Function Change()\ns = \"z\"\nChange = \"!\"\nEnd Function\ns = \"a\"\ns = s & Change()\nMsgBox s", L"a!"},
      {"appending a text to itself", L"s = \"ab\"\ns = s & s & Null\nMsgBox s", L"abab"},
      {"appending to a number", L"n = 5\nn = n & \"x\"\nMsgBox n & TypeName(n)", L"5xString"},
      {"appending leaves copies alone", L"a = \"x\"\nb = a\nb = b & \"y\"\nMsgBox a & b", L"xxy"},
      {"line continuation", L"x = 1 + _\n    2\nMsgBox x", L"3"},
      {"comments", L"' first\nx = 4 ' trailing\nRem whole line\nMsgBox x : Rem after colon", L"4"},
  });
}

// In a one-line If, every colon-separated statement after Then belongs to Then until Else, and
// every one after Else belongs to Else, hence "big|!" and "small|?". A Null condition takes the
// Else branch. Select Case runs only the first matching Case, even when a later one also matches,
// as 1 + 2 and 3 do.
TEST(VbscriptStatements, Conditionals) {
  ExpectOutputs({
      {"block if chain",
       L"For Each n In Array(1, 2, 3)\nIf n = 1 Then\nMsgBox \"one\"\nElseIf n = 2 Then\nMsgBox \"two\"\nElse\nMsgBox "
       L"\"many\"\nEnd If\nNext",
       L"one|two|many"},
      {"single line if with else", L"x = 5\nIf x > 3 Then MsgBox \"big\" : MsgBox \"!\" Else MsgBox \"small\"",
       L"big|!"},
      {"single line else branch", L"x = 1\nIf x > 3 Then MsgBox \"big\" Else MsgBox \"small\" : MsgBox \"?\"",
       L"small|?"},
      {"null condition is false", L"If Null Then\nMsgBox \"yes\"\nElse\nMsgBox \"no\"\nEnd If", L"no"},
      {"select case values and else",
       L"For Each v In Array(\"a\", 2, \"z\")\nSelect Case v\nCase \"a\", \"b\"\nMsgBox \"ab\"\nCase 2\nMsgBox "
       L"\"two\"\n"
       L"Case Else\nMsgBox \"other\"\nEnd Select\nNext",
       L"ab|two|other"},
      {"select case first match only", L"Select Case 3\nCase 1 + 2\nMsgBox \"a\"\nCase 3\nMsgBox \"b\"\nEnd Select",
       L"a"},
  });
}

// With Step -3 from 10 the body sees 10, 7, 4 and 1, and the counter ends at -2, the first value
// past the bound. A loop that never runs leaves the counter at its start, 5. After Exit For it
// keeps the value it had, 3. Running past 32767 leaves a Long holding 32769. A Do … Loop While
// body runs once before the test, taking 10 to 11. Variables never assigned, such as n and k,
// start Empty and count as 0.
TEST(VbscriptStatements, Loops) {
  ExpectOutputs({
      {"for with step", L"For i = 10 To 1 Step -3\ns = s & i & \",\"\nNext\nMsgBox s & i", L"10,7,4,1,-2"},
      {"for fractional step", L"For x = 0 To 1 Step 0.5\nMsgBox x\nNext", L"0|0.5|1"},
      {"for never entered", L"For i = 5 To 1\nMsgBox \"in\"\nNext\nMsgBox i", L"5"},
      {"exit for", L"For i = 1 To 100\nIf i = 3 Then Exit For\nNext\nMsgBox i", L"3"},
      {"nested for with names on next", L"For i = 1 To 2\nFor j = 1 To 2\nMsgBox i & j\nNext j\nNext i",
       L"11|12|21|22"},
      {"counter keeps integer type past its range", L"For i = 32766 To 32768\nNext\nMsgBox TypeName(i) & i",
       L"Long32769"},
      {"for each over array", L"For Each w In Split(\"a b c\")\nMsgBox w\nNext", L"a|b|c"},
      {"do while before", L"i = 0\nDo While i < 3\ni = i + 1\nLoop\nMsgBox i", L"3"},
      {"do until before", L"i = 0\nDo Until i = 4\ni = i + 1\nLoop\nMsgBox i", L"4"},
      {"do loop while runs once", L"i = 10\nDo\ni = i + 1\nLoop While i < 5\nMsgBox i", L"11"},
      {"do loop until", L"i = 0\nDo\ni = i + 2\nLoop Until i >= 7\nMsgBox i", L"8"},
      {"do with exit do", L"Do\nn = n + 1\nIf n = 5 Then Exit Do\nLoop\nMsgBox n", L"5"},
      {"while wend", L"While k < 3\nk = k + 1\nWend\nMsgBox k", L"3"},
  });
}

// Bump (x) passes a copy and leaves x at 1; Call Bump(x) passes x itself and takes it to 2. An
// expression such as x + 0 is always a copy. Exit Function keeps the value already assigned.
// Locals start fresh on each call, so C() & C() is "11". A name first assigned inside a procedure
// is local to that procedure, giving "1|1", while one assigned at top level first is shared.
TEST(VbscriptStatements, Procedures) {
  ExpectOutputs({
      {"function value by its name", L"Function Twice(n)\nTwice = n * 2\nEnd Function\nMsgBox Twice(21)", L"42"},
      {"recursion",
       L"Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd "
       L"Function\nMsgBox Fact(10)",
       L"3628800"},
      {"by reference is the default", L"Sub Bump(n)\nn = n + 1\nEnd Sub\nx = 1\nBump x\nMsgBox x", L"2"},
      {"by value", L"Sub Bump(ByVal n)\nn = n + 1\nEnd Sub\nx = 1\nBump x\nMsgBox x", L"1"},
      {"parentheses pass by value", L"Sub Bump(n)\nn = n + 1\nEnd Sub\nx = 1\nBump (x)\nCall Bump(x)\nMsgBox x", L"2"},
      {"expression argument by value", L"Sub Bump(n)\nn = n + 1\nEnd Sub\nx = 1\nBump x + 0\nMsgBox x", L"1"},
      {"exit function keeps value", L"Function F()\nF = 1\nExit Function\nF = 2\nEnd Function\nMsgBox F()", L"1"},
      {"exit sub", L"Sub S()\nMsgBox \"a\"\nExit Sub\nMsgBox \"b\"\nEnd Sub\nS", L"a"},
      {"procedure declared after use", L"MsgBox Later(1)\nFunction Later(v)\nLater = v + 1\nEnd Function", L"2"},
      {"locals are fresh each call", L"Function C()\nDim n\nn = n + 1\nC = n\nEnd Function\nMsgBox C() & C()", L"11"},
      {"globals reachable in procedures",
       L"Dim total\nSub Add(n)\ntotal = total + n\nEnd Sub\nAdd 2\nAdd 3\nMsgBox "
       L"total",
       L"5"},
      {"implicit global reachable in procedures",
       L"count = 0\nSub Inc()\ncount = count + 1\nEnd Sub\nInc\nInc\nMsgBox count", L"2"},
      {"implicit variable of a procedure is its own", L"Sub S()\nn = n + 1\nMsgBox n\nEnd Sub\nS\nS", L"1|1"},
      {"array argument by reference",
       L"Sub SetFirst(a)\na(0) = \"x\"\nEnd Sub\nDim arr(1)\nSetFirst arr\nMsgBox arr(0)", L"x"},
  });
}

// Dim a(2) makes three elements, 0 to 2, so UBound is 2 and the unset a(1) is Empty. Assigning an
// array copies it, so b(0) = 9 leaves a(0) at 1. Erase on a fixed array keeps its bounds but
// empties its elements, giving "1True". In an array of arrays, a(0)(1) is 2 and UBound(a(1)) is 0.
TEST(VbscriptStatements, Arrays) {
  ExpectOutputs({
      {"fixed array", L"Dim a(2)\na(0) = 1 : a(2) = 3\nMsgBox UBound(a) & a(0) & a(2) & TypeName(a(1))", L"213Empty"},
      {"two dimensions", L"Dim m(1, 2)\nm(1, 2) = \"z\"\nMsgBox UBound(m, 1) & UBound(m, 2) & m(1, 2)", L"12z"},
      {"redim and preserve", L"Dim a()\nReDim a(1)\na(0) = \"k\"\nReDim Preserve a(3)\nMsgBox UBound(a) & a(0)", L"3k"},
      {"redim without preserve clears", L"ReDim a(1)\na(0) = 5\nReDim a(2)\nMsgBox IsEmpty(a(0))", L"True"},
      {"arrays copy on assignment", L"a = Array(1, 2)\nb = a\nb(0) = 9\nMsgBox a(0) & b(0)", L"19"},
      {"erase a fixed array empties it", L"Dim a(1)\na(0) = 1\nErase a\nMsgBox UBound(a) & IsEmpty(a(0))", L"1True"},
      {"array of arrays", L"a = Array(Array(1, 2), Array(3))\nMsgBox a(0)(1) & UBound(a(1))", L"20"},
      {"redim of a global from a procedure", L"Dim g()\nSub Grow()\nReDim g(4)\nEnd Sub\nGrow\nMsgBox UBound(g)", L"4"},
  });
}

// An error inside a called procedure stops that procedure at the failing statement. Execution then
// goes on after the call, in the caller's Resume Next, so "not reached" is skipped. Where a value
// is needed, Err gives its Number. A Resume Next set inside the callee lets the callee finish, and
// the caller then goes on normally.
TEST(VbscriptStatements, OnError) {
  ExpectOutputs({
      {"resume next records the error",
       L"On Error Resume Next\nx = 1 / 0\nMsgBox Err.Number & \" \" & Err.Description\nErr.Clear\nMsgBox Err.Number",
       L"11 Division by zero|0"},
      {"execution goes on with the next statement",
       L"On Error Resume Next\nMsgBox \"a\"\ny = CInt(\"x\")\nMsgBox \"b\" & Err.Number", L"a|b13"},
      {"error in a called procedure stops it and reaches the caller's handler",
       L"Sub Inner()\nMsgBox \"in\"\nz = 1 / 0\nMsgBox \"not reached\"\nEnd Sub\nOn Error Resume Next\nInner\nMsgBox "
       L"\"after \" & Err.Number",
       L"in|after 11"},
      {"err raise with own text",
       L"On Error Resume Next\nErr.Raise 1234, \"Mine\", \"Custom text\"\nMsgBox Err.Number & Err.Source & "
       L"Err.Description",
       L"1234MineCustom text"},
      {"raise of a known number takes its text", L"On Error Resume Next\nErr.Raise 9\nMsgBox Err.Description",
       L"Subscript out of range"},
      {"err is its number where a value is needed", L"On Error Resume Next\nx = 1 / 0\nMsgBox Err", L"11"},
      {"a handler in the callee keeps the caller going",
       L"Sub Careful()\nOn Error Resume Next\nx = 1 / 0\nMsgBox \"callee \" & Err.Number\nEnd Sub\nCareful\nMsgBox "
       L"\"caller\"",
       L"callee 11|caller"},
  });
}

}  // namespace
