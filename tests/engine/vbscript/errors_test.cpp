// Compile errors with their positions, run-time errors with their lines, and the bounds that
// end a run.
#include <gtest/gtest.h>

#include "engine/vbscript/errors.h"
#include "tests/engine/vbscript/case_table.h"

namespace {

using vbscript_test::ErrorCase;
using vbscript_test::ExpectErrors;

TEST(VbscriptErrors, CompileErrorsHaveNumberAndPosition) {
  // Passing true makes ExpectErrors also require that compiling failed. In "End Sub" the column
  // points at "Sub" (5), and in "Select x" it points at the x (8), where Case was expected.
  ExpectErrors(
      {
          {"expression missing on line 3 column 5", L"a = 1\nb = 2\nc = )\n", 1023, 3, 5},
          {"end of statement", L"x = 1 2", 1025, 1, 7},
          {"unterminated string", L"MsgBox \"abc\nx = 1", 1033, 1, 12},
          {"invalid character", L"x = 5 @ 2", 1032, 1, 7},
          {"parentheses around two arguments of a sub", L"Sub S(a, b)\nEnd Sub\nS(1, 2)", 1044, 3, 2},
          {"if without end", L"If True Then\nx = 1\n", 1014, 3, 1},
          {"end without if", L"If True Then\nx = 1\nEnd Sub", 1012, 3, 5},
          {"for without next", L"For i = 1 To 2\nx = 1", 1020, 2, 6},
          {"for without to", L"For i = 1\nNext", 1013, 1, 10},
          {"loop without do", L"Loop", 1038, 1, 1},
          {"next without for", L"Next", 1055, 1, 1},
          {"do without loop", L"Do\nx = 1\n", 1019, 3, 1},
          {"while without wend", L"While x\n", 1018, 2, 1},
          {"select without case", L"Select x", 1021, 1, 8},
          {"exit for outside a loop", L"Exit For", 1039, 1, 6},
          {"name declared twice", L"Dim a\nDim b, a", 1041, 2, 8},
          {"procedure inside a procedure", L"Sub A()\nSub B()\nEnd Sub\nEnd Sub", 1002, 2, 1},
          {"dim bound not a number", L"Dim a(n)", 1026, 1, 7},
          {"then missing", L"If x = 1\nEnd If", 1017, 1, 9},
          {"bad date literal", L"d = #32/1/2024#", 1002, 1, 5},
          {"statement expected", L"= 5", 1024, 1, 1},
      },
      true);
}

// Only lines are checked here, since column stays 0. 0 / 0 gives overflow (6) rather than division
// by zero (11). An unknown procedure gives a type mismatch (13). Err.Raise evaluates its argument,
// so 1000 + 234 is raised as 1234.
TEST(VbscriptErrors, RunTimeErrorsHaveNumberAndLine) {
  ExpectErrors(
      {
          {"division by zero", L"Dim a\na = 1\nb = a / 0\nMsgBox b", 11, 3},
          {"zero by zero overflows", L"x = 0 / 0", 6, 1},
          {"type mismatch", L"x = 1\ny = \"a\" * x", 13, 2},
          {"subscript out of range", L"Dim a(2)\na(3) = 1", 9, 2},
          {"invalid use of null", L"x = CStr(Null)", 94, 1},
          {"object required", L"x = 5\nx.Go", 424, 2},
          {"member missing", L"x = Err.Nope", 438, 1},
          {"wrong argument count of a built-in", L"x = Left(\"a\")", 450, 1},
          {"wrong argument count of a procedure", L"Sub S(a)\nEnd Sub\nS 1, 2", 450, 3},
          {"overflow", L"x = CInt(40000)", 6, 1},
          {"invalid procedure call", L"x = Mid(\"abc\", 0)", 5, 1},
          {"undefined variable with option explicit", L"Option Explicit\nDim a\na = 1\nb = 2", 500, 4},
          {"unknown procedure", L"x = 1\nNoSuchThing 5", 13, 2},
          {"components cannot be created", L"Set fso = CreateObject(\"Scripting.FileSystemObject\")", 429, 1},
          {"nor reached", L"Set o = GetObject(, \"Word.Application\")", 429, 1},
          {"an array without bounds has no elements", L"Dim a()\nx = a()", 9, 2},
          {"nor a first one", L"Dim a()\nx = 1\na(0) = x", 9, 3},
          {"fixed arrays cannot be resized", L"Dim a(2)\nReDim a(5)", 10, 2},
          {"constants cannot be assigned", L"Const c = 1\nc = 2", 501, 2},
          {"nor appended to", L"Const c = \"a\"\nc = c & \"b\"", 501, 2},
          {"set needs an object", L"Set x = 5", 424, 1},
          {"for each needs an array", L"For Each x In 5\nNext", 424, 1},
          {"error in a procedure reports the procedure's line", L"Sub Fails()\n  x = 1\n  y = x / 0\nEnd Sub\nFails",
           11, 3},
          {"raised error", L"Err.Raise 1000 + 234", 1234, 1},
          {"goto 0 ends resuming", L"On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\ny = 1 / 0", 11, 4},
      },
      false);
}

TEST(VbscriptErrors, RunTimeErrorsCarryTheLanguagesTextAndSource) {
  const auto outcome = vbscript_test::Run(L"Option Explicit\nundeclared = 1");
  ASSERT_TRUE(outcome.failure);
  // A run-time description names the undeclared variable, and the source is the engine's own
  // run-time constant.
  EXPECT_EQ(outcome.failure->description, L"Variable is undefined: 'undeclared'");
  EXPECT_EQ(outcome.failure->source, vbscript::kRuntimeErrorSource);
  const auto raised = vbscript_test::Run(L"Err.Raise 5, \"Me\", \"Told you\"");
  ASSERT_TRUE(raised.failure);
  // Err.Raise's second and third arguments replace both the source and the description.
  EXPECT_EQ(raised.failure->description, L"Told you");
  EXPECT_EQ(raised.failure->source, L"Me");
  const auto compile = vbscript_test::Run(L"x = (");
  ASSERT_TRUE(compile.failure);
  // Compile errors carry a separate source constant.
  EXPECT_EQ(compile.failure->description, L"Expected expression");
  EXPECT_EQ(compile.failure->source, vbscript::kCompileErrorSource);
}

TEST(VbscriptErrors, ParsingNeverRunsTheScript) {
  vbscript_test::RecordingHost host;
  vbscript::Interpreter interpreter(&host);
  ASSERT_FALSE(interpreter.Parse(L"MsgBox \"ran\"\nx = 1 / 0"));
  EXPECT_EQ(host.output, L"");
}

TEST(VbscriptLimits, EndlessLoopsStopAtTheTimeLimit) {
  for (const wchar_t* source :
       {L"Do\nLoop", L"While True\nWend", L"Do\nx = x + 1\nLoop", L"On Error Resume Next\nDo\nx = 1 / 0\nLoop",
        L"Sub S()\nS2\nEnd Sub\nSub S2()\nEnd Sub\nDo\nS\nLoop"}) {
    SCOPED_TRACE(vbscript_test::Narrow(source));
    // The second argument of Run is the time limit. Every loop form must end with kAborted,
    // including one that raises an ignored error on each pass and one that only calls procedures.
    const auto outcome = vbscript_test::Run(source, std::chrono::milliseconds(100));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, vbscript::err::kAborted);
    EXPECT_EQ(outcome.failure->description, L"The script did not end within 100 milliseconds and was stopped");
  }
  // The message words the limit in the unit of the duration given, so 10 seconds reads "10
  // seconds", not milliseconds.
  EXPECT_EQ(vbscript::TimeLimitText(std::chrono::seconds(10)),
            L"The script did not end within 10 seconds and was stopped");
}

TEST(VbscriptLimits, RunawayRecursionIsAnErrorNotACrash) {
  ExpectErrors(
      {{"endless recursion", L"Function F(n)\nF = F(n + 1) + 1\nEnd Function\nx = F(1)", 28, 2},
       {"recursion inside an expression", L"Function G(n)\nG = 1 + (2 * (3 + G(n)))\nEnd Function\nG 1", 28, 2}},
      false);
  // Deeply nested blocks inside a recursion are counted against the stack as calls are.
  std::wstring nested = L"Sub R()\n";
  // Each level of R adds 2000 open If blocks before the next call, so the depth grows by 2001 per
  // call.
  for (int i = 0; i < 2000; ++i) nested += L"If True Then\n";
  nested += L"R\n";
  for (int i = 0; i < 2000; ++i) nested += L"End If\n";
  nested += L"End Sub\nR";
  const auto deep = vbscript_test::Run(nested);
  ASSERT_TRUE(deep.failure);
  EXPECT_EQ(deep.failure->number, 28);
  // A handler that keeps recursing still ends: at the time bound at the latest.
  const auto outcome =
      vbscript_test::Run(L"Sub R()\nOn Error Resume Next\nR\nR\nEnd Sub\nR", std::chrono::milliseconds(300));
  // R calls itself twice with errors ignored, so each depth error resumes into another call and
  // the number of calls doubles per level. Only the 300 ms limit stops it.
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->number, vbscript::err::kAborted);
}

TEST(VbscriptLimits, HugeValuesAreErrorsNotCrashes) {
  ExpectErrors(
      {{"doubling a string", L"s = \"x\"\nDo\ns = s & s\nLoop", 14, 3},
       {"one huge string", L"s = Space(2000000000)", 14, 1},
       {"huge array", L"ReDim a(2000000000)", 7, 1},
       {"many big arrays", L"Dim keep(100)\nFor i = 0 To 100\nReDim b(4000000)\nkeep(i) = b\nNext", 7, 3},
       {"many big strings", L"Dim keep(100)\nFor i = 0 To 100\nkeep(i) = String(10000000, \"x\")\nNext", 14, 3}},
      false);
  // The memory went back when the scripts ended.
  const auto outcome = vbscript_test::Run(L"s = Space(10000000)\nMsgBox Len(s)");
  // A fresh run after those failures must still get a 10-million-character string.
  ASSERT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.output, L"10000000");
}

TEST(VbscriptLimits, DeepNestingIsACompileErrorNotACrash) {
  // 200000 nested parentheses must fail during compiling with 28, so compiled stays false.
  const std::wstring deep = L"x = " + std::wstring(200000, L'(') + L"1" + std::wstring(200000, L')');
  const auto outcome = vbscript_test::Run(deep);
  ASSERT_TRUE(outcome.failure);
  EXPECT_FALSE(outcome.compiled);
  EXPECT_EQ(outcome.failure->number, 28);
  std::wstring blocks;
  for (int i = 0; i < 100000; ++i) blocks += L"If True Then\n";
  // With 100000 open If blocks, any failure is accepted, whether from the depth or from the
  // missing End If.
  EXPECT_TRUE(vbscript_test::Run(blocks).failure);
  // Trees that the parser builds in loops rather than by recursion are bounded too.
  std::wstring negations = L"x = ";
  std::wstring members = L"x = Err";
  std::wstring sum = L"x = 0";
  // Each unary minus and each .Number adds one level to the tree, so 100000 of them must give 28,
  // while the 100000 additions stay flat.
  for (int i = 0; i < 100000; ++i) {
    negations += L"- ";
    members += L".Number";
    sum += L" + 1";
  }
  negations += L"1";
  for (const std::wstring& program : {negations, members}) {
    const auto tall = vbscript_test::Run(program);
    ASSERT_TRUE(tall.failure);
    EXPECT_EQ(tall.failure->number, 28);
  }
  // A flat chain of operators is one level, however long.
  const auto flat = vbscript_test::Run(sum + L"\nMsgBox x");
  ASSERT_FALSE(flat.failure);
  // 0 plus 100000 ones.
  EXPECT_EQ(flat.output, L"100000");
}

}  // namespace
