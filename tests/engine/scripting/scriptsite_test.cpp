// The script host over both engines: how it reports compile and run-time errors, that a check
// runs nothing, and that scripts reach the job object through JobInfo and through global names.
#include "engine/scripting/scriptsite.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "base/exception.h"
#include "engine/job/job.h"
#include "support/message_box_recorder.h"
#include "tests/engine/scripting/run_failure.h"

namespace {

// Each wide unit is turned into one char by a narrowing conversion, so only ASCII text comes
// through unchanged; every message these tests compare is ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// parseOnly asks RunFailure only to check the code; message is the text RunFailure must return,
// empty for code that checks, and when run, runs without error.
struct Case {
  const char* name;
  const wchar_t* language;
  const wchar_t* code;
  bool parseOnly;
  const wchar_t* message;
};

TEST(ScriptSite, ErrorsBecomeExceptionsWithTheirPositions) {
  const Case cases[] = {
      {"vbscript syntax error", L"VBScript", L"a = 1\nb = 2\nc = )\n", true,
       L"Error at line 3 column 5\nExpected expression"},
      {"vbscript syntax error found when running", L"VBScript", L"a = 1\nb = 2\nc = )\n", false,
       L"Error at line 3 column 5\nExpected expression"},
      // duktape gives no column: every JScript error is reported in column 1.
      {"jscript syntax error", L"JScript", L"var a = 1;\nvar b = 2;\nvar c = );\n", true,
       L"Error at line 3 column 1\nSyntaxError: empty expression not allowed (line 3)"},
      {"vbscript run-time error", L"VBScript", L"x = 1\n  Err.Raise 5, \"Checker\", \"Bad value\"", false,
       L"Script runtime error in line: 2 column: 3\r\nChecker\r\nBad value\r\n"},
      {"vbscript run-time error of the language", L"VBScript", L"x = 0\nx = 1 / x", false,
       L"Script runtime error in line: 2 column: 1\r\nVBScript runtime error\r\nDivision by zero\r\n"},
      {"jscript throw", L"JScript", L"var a = 1;\nthrow new Error('boom');", false,
       L"Script runtime error in line: 2 column: 1\r\nJScript runtime error\r\nError: boom\r\n"},
      {"jscript error of the language", L"JScript", L"var a = null;\n\na.b = 1;", false,
       L"Script runtime error in line: 3 column: 1\r\nJScript runtime error\r\nTypeError: cannot write property 'b' of "
       L"null\r\n"},
      {"jscript throw of a value without a line", L"JScript", L"var a = 1;\n\nif (a) throw 'plain';", false,
       L"Script runtime error in line: 3 column: 1\r\nJScript runtime error\r\nplain\r\n"},
      {"another language", L"Perl", L"print 1;", true, L"Failed to create script engine: Perl"},
      {"no language", L"", L"x = 1", false, L"Failed to create script engine: "},
      {"language names ignore case", L"vbscript", L"x = 1", false, L""},
      {"check runs nothing", L"VBScript", L"MsgBox \"ran\"\nx = 1 / 0", true, L""},
      {"check runs nothing in jscript", L"JScript", L"alert('ran'); throw new Error('x');", true, L""},
  };
  // Each case gets its own recorder and job, so a box recorded earlier cannot satisfy or spoil a
  // later case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxRecorder boxes;
    IJob job;
    EXPECT_EQ(Narrow(RunFailure(c.code, c.language, &job, c.parseOnly)), Narrow(c.message));
    // A check must run nothing, so the MsgBox or alert in these scripts must leave no recorded
    // box.
    if (c.parseOnly) {
      EXPECT_TRUE(boxes.boxes.empty());
    }
  }
}

TEST(ScriptSite, ScriptsReadAndWriteTheJobAsJobInfoAndAsGlobalNames) {
  for (const wchar_t* language : {L"VBScript", L"JScript"}) {
    SCOPED_TRACE(Narrow(language));
    MessageBoxRecorder boxes;
    IJob job;
    job.PutDocument(L"Report");
    job.PutCopies(2);
    job.PutStop(false);
    // Both languages read the job as JobInfo and as bare globals, and write it both ways. With
    // Copies 2 the first box is "Report 2", Copies becomes 3, and the last box is "3 Laser". The
    // VBScript line "jobinfo.copies" shows that VBScript names ignore case.
    const std::wstring code =
        std::wstring(language) == L"VBScript"
            ? L"MsgBox JobInfo.Document & \" \" & Copies\nJobInfo.Copies = Copies + 1\nDocument = Document & \".pdf\"\n"
              L"JobInfo.Stop = True\nPrinterName = \"Laser\"\nMsgBox jobinfo.copies & \" \" & JobInfo.PrinterName"
            : L"alert(JobInfo.Document + ' ' + Copies);\nJobInfo.Copies = Copies + 1;\nDocument = Document + '.pdf';\n"
              L"JobInfo.Stop = true;\nPrinterName = 'Laser';\nalert(JobInfo.Copies + ' ' + JobInfo.PrinterName);";
    EXPECT_EQ(Narrow(RunFailure(code, language, &job, false)), "");
    EXPECT_EQ(job.GetCopies(), 3);
    EXPECT_EQ(job.GetDocument(), L"Report.pdf");
    EXPECT_TRUE(job.GetStop());
    EXPECT_EQ(job.GetPrinterName(), L"Laser");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, L"Report 2");
    EXPECT_EQ(boxes.boxes[1].text, L"3 Laser");
    EXPECT_EQ(boxes.boxes[0].caption, std::wstring(language));
  }
}

// The serial counts days, so the fraction is the time of day; 0.5 is noon and 0.25 is 6:00.
TEST(ScriptSite, JobTimeTravelsAsADate) {
  IJob job;
  job.PutJobTime(45306.5);  // 15 January 2024, noon.
  MessageBoxRecorder boxes;
  EXPECT_EQ(Narrow(RunFailure(L"MsgBox Year(JobTime) & \" \" & Hour(JobTime)\nJobTime = #2/1/2024 6:00#", L"VBScript",
                              &job, false)),
            "");
  // #2/1/2024 6:00# is 17 days after 15 January, so 45306 + 17 = 45323, plus 0.25 for 6:00.
  EXPECT_DOUBLE_EQ(job.GetJobTime(), 45323.25);
  // The script reads the serial 45323.25 back as a Date. getMonth is zero-based, so February gives
  // 1 and the box reads "2024 1 6". Month 0 in the Date written back is January, which restores
  // 45306.5.
  EXPECT_EQ(Narrow(RunFailure(L"var d = JobTime; alert(d.getFullYear() + ' ' + d.getMonth() + ' ' + d.getHours());"
                              L"JobTime = new Date(2024, 0, 15, 12, 0, 0);",
                              L"JScript", &job, false)),
            "");
  EXPECT_DOUBLE_EQ(job.GetJobTime(), 45306.5);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, L"2024 12");
  EXPECT_EQ(boxes.boxes[1].text, L"2024 1 6");
}

// A check succeeds without a job; a run fails only on the line that reaches it. VBScript names
// JobInfo even though the script wrote the global Copies.
TEST(ScriptSite, WithoutAJobObjectScriptsFailWhereTheyReachIt) {
  EXPECT_EQ(Narrow(RunFailure(L"x = Copies", L"VBScript", nullptr, true)), "");
  EXPECT_EQ(Narrow(RunFailure(L"x = 1\nx = Copies", L"VBScript", nullptr, false)),
            "Script runtime error in line: 2 column: 1\r\nVBScript runtime error\r\nObject required: 'JobInfo'\r\n");
  EXPECT_EQ(Narrow(RunFailure(L"var x = 1;\nx = JobInfo.Copies;", L"JScript", nullptr, false)),
            "Script runtime error in line: 2 column: 1\r\nJScript runtime error\r\nReferenceError: JobInfo is not "
            "available\r\n");
}

// A stopped script is reported as stopped, at no position: the one an engine gives then is not
// where the script was.
TEST(ScriptSite, EndlessScriptsAreStoppedAtTheTimeLimit) {
  // One job serves every case. The third case's catch must not swallow the stop; the run still
  // ends at the limit.
  IJob job;
  for (const auto& [language, code] :
       {std::pair{L"VBScript", L"x = 1\nDo\nLoop"}, std::pair{L"JScript", L"var x = 1;\nfor (;;) {}"},
        std::pair{L"JScript", L"for (;;) { try { for (;;) {} } catch (e) {} }"}}) {
    SCOPED_TRACE(Narrow(code));
    const std::wstring message = RunFailure(code, language, &job, false, std::chrono::milliseconds(200));
    EXPECT_EQ(Narrow(message),
              "Script stopped at its time limit\r\n" + Narrow(language) +
                  " runtime error\r\nThe script did not end within 200 milliseconds and was stopped\r\n");
  }
}

// The hook answers every box after 500 ms, longer than the 300 ms bound, so each run succeeds only
// if the time spent in the box is not counted against the script.
TEST(ScriptSite, TheTimeAUserTakesOverAMessageBoxIsNotTheScripts) {
  const auto previous =
      platform::SetMessageBoxHook([](platform::HWND, const std::wstring&, const std::wstring&, unsigned) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return platform::IDOK;
      });
  IJob job;
  EXPECT_EQ(Narrow(RunFailure(L"MsgBox 1\nFor i = 1 To 100000\nNext", L"VBScript", &job, false,
                              std::chrono::milliseconds(300))),
            "");
  EXPECT_EQ(Narrow(RunFailure(L"alert(1);\nfor (var i = 0; i < 200000; i++) {}", L"JScript", &job, false,
                              std::chrono::milliseconds(300))),
            "");
  // The previous hook is put back here; EXPECT failures do not leave the test early, so this line
  // always runs.
  platform::SetMessageBoxHook(previous);
}

// Endless recursion, a string doubled each turn and an ever-growing array must each end as a
// script error rather than bring the process down.
TEST(ScriptSite, RunawayJScriptIsAnErrorNotACrash) {
  IJob job;
  for (const wchar_t* code :
       {L"function f(n) { return f(n + 1) + 1; }\nf(0);", L"var s = 'x';\nfor (;;) { s = s + s; }",
        L"var a = [];\nvar s = new Array(1000001).join('y');\nfor (;;) { a.push(s + a.length); }"}) {
    SCOPED_TRACE(Narrow(code));
    const std::wstring message = RunFailure(code, L"JScript", &job, false);
    // rfind from position 0 returns 0 only when the message starts with the prefix.
    EXPECT_EQ(message.rfind(L"Script runtime error in line: ", 0), 0u) << Narrow(message);
  }
}

}  // namespace

TEST(ScriptSite, JScriptWritesToTheJobAreCheckedAsVBScriptsAre) {
  // copies is the job's Copies after the write, which starts from 2; a failing write leaves it at
  // 2.
  struct Write {
    const wchar_t* vbscript;
    const wchar_t* jscript;
    // The end of the error's description; empty when the write succeeds.
    const char* error;
    std::int32_t copies;
  };
  // Both languages convert a written value the same way. 1e12 and -3e9 fall outside std::int32_t
  // and give Overflow; "7" converts to 7. Halves go to the even neighbour, so 2.5 stays 2 and 3.5
  // becomes 4.
  const Write writes[] = {
      {L"JobInfo.Copies = 1e12", L"JobInfo.Copies = 1e12;", "Overflow", 2},
      {L"Copies = -3e9", L"Copies = -3e9;", "Overflow", 2},
      {L"JobInfo.Copies = \"abc\"", L"JobInfo.Copies = 'abc';", "Type mismatch", 2},
      {L"JobInfo.NoSuchField = 5", L"JobInfo.NoSuchField = 5;",
       "Object doesn't support this property or method: 'NoSuchField'", 2},
      {L"JobInfo.Copies = \"7\"", L"JobInfo.Copies = '7';", "", 7},
      {L"JobInfo.Copies = 2.5", L"JobInfo.Copies = 2.5;", "", 2},
      {L"JobInfo.Copies = 3.5", L"JobInfo.Copies = 3.5;", "", 4},
  };
  for (const Write& write : writes) {
    for (const auto& [language, code] :
         {std::pair{L"VBScript", write.vbscript}, std::pair{L"JScript", write.jscript}}) {
      SCOPED_TRACE(Narrow(code));
      IJob job;
      job.PutCopies(2);
      const std::string message = Narrow(RunFailure(code, language, &job, false));
      // An empty error string marks a write that must succeed.
      if (*write.error == '\0') {
        EXPECT_EQ(message, "");
      } else {
        // Only the end of the description is given, so the test searches for it rather than
        // comparing the whole message.
        EXPECT_NE(message.find(write.error), std::string::npos) << message;
      }
      EXPECT_EQ(job.GetCopies(), write.copies);
    }
  }
}
