// The command line of a started program: the parameters split before expansion, quoting that
// the splitting reads back, and the time-out in milliseconds.
#include "engine/delivery/program_arguments.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(BuildCommandLine(L"C:\\Program Files\\x\\conv.exe", L"\"?PF?\"", &job),
            L"\"C:\\Program Files\\x\\conv.exe\" C:\\spool\\TAV1.tmp");
  EXPECT_EQ(BuildCommandLine(L"\"C:\\a b\\p.exe\"", L"", &job), L"\"C:\\a b\\p.exe\" ");
  EXPECT_EQ(BuildCommandLine(L"C:\\p.exe", L"-x", &job), L"C:\\p.exe -x");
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
