// The command line of a started program: the parameters split before expansion, quoting that
// the splitting reads back, and the time-out in milliseconds.
#include "engine/delivery/program_arguments.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "platform/services/process.h"

namespace {

TEST(ProgramArgumentsTest, ParametersSplitByTheCommandLineRulesWithVariablesWhole) {
  struct Case {
    const wchar_t* parameters;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {L"", {}},
      {L"\"?PF?\"", {L"?PF?"}},
      {L"  a  b\t c ", {L"a", L"b", L"c"}},
      {L"\"C:\\my files\\?DN?.txt\" -q", {L"C:\\my files\\?DN?.txt", L"-q"}},
      {L"?DN|replace ' ' '_'? x", {L"?DN|replace ' ' '_'?", L"x"}},
      {L"?DN|replace \"a b\" \"?\"?", {L"?DN|replace \"a b\" \"?\"?"}},
      {L"a\\\\\"b c\" \\\"d", {L"a\\b c", L"\"d"}},
      {L"\"\"", {L""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitParameterTemplate(c.parameters), c.arguments) << c.parameters;
}

TEST(ProgramArgumentsTest, QuotedArgumentsReadBackWhole) {
  const std::vector<std::wstring> arguments = {L"plain",     L"",         L"two words", L"say \"hi\"",
                                               L"C:\\dir\\", L"a\\\\\"b", L"tab\there"};
  std::wstring line = L"prog";
  for (const auto& argument : arguments) line += L" " + QuoteArgument(argument);
  const auto split = platform::CommandLineToArgvW(line);
  ASSERT_EQ(split.size(), arguments.size() + 1);
  for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(split[i + 1], arguments[i]);
}

TEST(ProgramArgumentsTest, ProgramIsQuotedOnlyWhenItNeedsIt) {
  IJob job;
  job.PutPrintFilePath(L"C:\\spool\\TAV1.tmp");
  EXPECT_EQ(BuildCommandLine(L"Run Program", L"C:\\Program Files\\x\\conv.exe", L"\"?PF?\"", &job),
            L"\"C:\\Program Files\\x\\conv.exe\" C:\\spool\\TAV1.tmp");
  EXPECT_EQ(BuildCommandLine(L"Run Program", L"\"C:\\a b\\p.exe\"", L"", &job), L"\"C:\\a b\\p.exe\" ");
  EXPECT_EQ(BuildCommandLine(L"Run Program", L"C:\\p.exe", L"-x", &job), L"C:\\p.exe -x");
}

// An argument that reaches the program as a path of this machine keeps each job value in its
// place: a "." or ".." name that a value makes, wholly or in part, or a place that values leave
// without a name, stops the command line; the template's own ".." and a folder stay as written,
// and an argument that is no path keeps whatever the value holds.
TEST(ProgramArgumentsTest, JobValuesStayInTheirPlacesOfAPathArgument) {
  struct Case {
    const wchar_t* parameters;
    const wchar_t* document;
    const wchar_t* user;
    const wchar_t* commandLine;  // or the refusal
  };
  const Case cases[] = {
      {L"\"?PF?\" \"C:\\Archive\\?DN?\"", L"..\\..\\..\\etc\\cron.d\\evil", L"",
       L"Run Program action: the name \"..\" in the path C:\\Archive\\..\\..\\..\\etc\\cron.d\\evil comes from "
       L"the job's value ?DN?; only the path's own text may name \".\" or \"..\" (job_values_in_path.cpp-63)"},
      {L"Z:/out/?DN?", L"x/../../etc", L"",
       L"Run Program action: the name \"..\" in the path Z:\\out\\x\\..\\..\\etc comes from the job's value ?DN?; "
       L"only the path's own text may name \".\" or \"..\" (job_values_in_path.cpp-63)"},
      {L"C:\\out\\.?DN?", L".", L"",
       L"Run Program action: the name \"..\" in the path C:\\out\\.. comes from the job's value ?DN?; only the "
       L"path's own text may name \".\" or \"..\" (job_values_in_path.cpp-63)"},
      {L"?DN?", L"C:\\.\\etc", L"",
       L"Run Program action: the name \".\" in the path C:\\.\\etc comes from the job's value ?DN?; only the path's "
       L"own text may name \".\" or \"..\" (job_values_in_path.cpp-63)"},
      {L"C:\\drop\\?UN?\\?DN?", L"report", L"",
       L"Run Program action: the path C:\\drop\\\\report has an empty name in the place of the job's value ?UN? "
       L"(job_values_in_path.cpp-75)"},
      {L"C:\\Archive\\..\\?DN? C:\\out\\ C:\\out\\?UN?\\", L"report", L"clerk",
       L"p C:\\Archive\\..\\report C:\\out\\ C:\\out\\clerk\\"},
      {L"?DN? --to=C:\\out\\?DN? \\out\\?DN?", L"..\\..\\x", L"",
       L"p ..\\..\\x --to=C:\\out\\..\\..\\x \\out\\..\\..\\x"},
  };
  for (const Case& c : cases) {
    IJob job;
    job.PutDocument(c.document);
    job.PutUserName(c.user);
    std::wstring result;
    try {
      result = BuildCommandLine(L"Run Program", L"p", c.parameters, &job);
    } catch (const Exception& e) {
      result = e.GetMessage();
    }
    EXPECT_EQ(result, c.commandLine) << c.parameters;
  }
}

TEST(ProgramArgumentsTest, TimeoutNeverOverflows) {
  EXPECT_EQ(TimeoutMilliseconds(0), 0u);
  EXPECT_EQ(TimeoutMilliseconds(300), 300000u);
  EXPECT_EQ(TimeoutMilliseconds(4294967), 4294967000u);
  EXPECT_EQ(TimeoutMilliseconds(4294968), 0xFFFFFFFEu);
  EXPECT_EQ(TimeoutMilliseconds(2147483647), 0xFFFFFFFEu);
  EXPECT_EQ(TimeoutMilliseconds(-1), 0xFFFFFFFEu);
}

}  // namespace
