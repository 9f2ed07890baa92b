/*
 * Checks ExpandTemplate, which replaces ?name? variables in a template, optionally followed by
 * |filter arguments, with fields of an IJob. It also checks ExpandTemplateRuns, which returns the
 * expansion split into runs, each tagged with the variable name the template used. The fixture
 * fills every job field with a known value and pins the time zone to UTC, so the date variables
 * derived from the job time are fixed. The tests cover variable names in any ASCII case, document
 * and machine names derived from the job, padded date parts, filters, and the errors that reach
 * the caller.
 */
#include "engine/templates/expand_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/exception.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/variant_time.h"
#include "time_zone.h"

namespace {

// UTF-8 lets the results be compared with narrow literals and printed readably on failure.
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

// Converts calendar fields to an OLE automation date; a failed conversion fails the test and
// returns 0.
double OleDate(const platform::SYSTEMTIME& fields) {
  double date = 0;
  EXPECT_TRUE(platform::SystemTimeToVariantTime(&fields, &date));
  return date;
}

class ExpandTemplateTest : public ::testing::Test {
 protected:
  ExpandTemplateTest() {
    job.PutID(9);
    job.PutSerialNumber(123);
    job.PutPrinterName(L"Archive");
    job.PutLastPrinter(L"Office");
    job.PutMachineName(L"\\\\PC01");
    job.PutUserName(L"alice");
    job.PutDocument(L"C:\\Docs\\report.final.doc");
    job.PutNotifyName(L"bob");
    job.PutDataType(L"RAW");
    job.PutDriverName(L"Test Driver");
    job.PutTotalPages(4);
    job.PutPriority(1);
    job.PutSize(2048);
    job.PutPrintFilePath(L"C:\\spool\\00009.spl");
    job.PutOrientation(2);
    job.PutPaperWidth(2100);
    job.PutPaperLength(2970);
    job.PutPaperSize(9);
    job.PutExceptionDescription(L"boom");
    // The code -1 appears as 4294967295 below, its unsigned 32-bit form.
    job.PutExceptionCode(-1);
    job.PutCopies(3);
    // 2024-03-05 09:07:03, a Tuesday.
    job.PutJobTime(OleDate({2024, 3, 0, 5, 9, 7, 3, 0}));
  }

  std::string Expand(const std::wstring& text) const { return Narrow(ExpandTemplate(text, &job)); }

  // Declared before job, so the UTC zone is in place for the job's whole lifetime and local time
  // zones cannot shift the date variables.
  const ScopedTimeZone utc_{"UTC"};
  IJob job;
};

// Each name is tried as written, in upper case and in lower case; an empty name means the variable
// has no such form.
TEST_F(ExpandTemplateTest, EveryVariableUnderItsLongAndShortName) {
  struct Case {
    std::wstring longName;
    std::wstring shortName;
    std::string expected;
  };
  // MN drops the leading backslashes. DX is the document without its extension and DY is also
  // without its folders. now is "YYYY-MM-DD hh-mm-ss", and WD counts from Sunday as 0, so this
  // Tuesday is 2.
  const std::vector<Case> cases = {
      {L"ID", L"", "9"},
      {L"SerialNumber", L"SN", "123"},
      {L"PrinterName", L"PN", "Archive"},
      {L"LastPrinter", L"LP", "Office"},
      {L"MachineName", L"MN", "PC01"},
      {L"UserName", L"UN", "alice"},
      {L"DocumentName", L"DN", "C:\\Docs\\report.final.doc"},
      {L"NotifyName", L"NN", "bob"},
      {L"DataType", L"DT", "RAW"},
      {L"DriverName", L"DR", "Test Driver"},
      {L"TotalPages", L"TP", "4"},
      {L"Priority", L"PR", "1"},
      {L"Size", L"SI", "2048"},
      {L"PrintFilePath", L"PF", "C:\\spool\\00009.spl"},
      {L"Orientation", L"OR", "2"},
      {L"PaperWidth", L"PW", "2100"},
      {L"PaperLength", L"PL", "2970"},
      {L"PaperSize", L"PS", "9"},
      {L"ExceptionDescription", L"ED", "boom"},
      {L"ExceptionCode", L"EC", "4294967295"},
      {L"Copies", L"", "3"},
      {L"", L"DX", "C:\\Docs\\report.final"},
      {L"", L"DY", "report.final"},
      {L"", L"now", "2024-03-05 09-07-03"},
      {L"", L"SE", "03"},
      {L"", L"MI", "07"},
      {L"", L"HO", "09"},
      {L"", L"DA", "05"},
      {L"", L"MO", "03"},
      {L"", L"YE", "2024"},
      {L"", L"WD", "2"},
  };
  for (const auto& c : cases) {
    for (const auto& name : {c.longName, c.shortName}) {
      if (name.empty()) continue;
      EXPECT_EQ(Expand(L"?" + name + L"?"), c.expected) << Narrow(name);
      EXPECT_EQ(Expand(L"?" + platform::AsciiUpper(name) + L"?"), c.expected) << Narrow(name);
      EXPECT_EQ(Expand(L"?" + platform::AsciiLower(name) + L"?"), c.expected) << Narrow(name);
    }
  }
  // Copies has no short name.
  EXPECT_EQ(Expand(L"?CP?"), "");
}

TEST_F(ExpandTemplateTest, TemplatesOfTheActions) {
  EXPECT_EQ(Expand(L"C:\\Archive\\?YE?-?MO?-?DA??SN?.PDF"), "C:\\Archive\\2024-03-05123.PDF");
  // pad 6 left-fills with zeros to six digits, turning 123 into 000123; upper uppercases DY.
  EXPECT_EQ(Expand(L"?SN|pad 6?_?DY|upper?.prn"), "000123_REPORT.FINAL.prn");
  EXPECT_EQ(Expand(L"?now|dateformat '%Y%m%d'?"), "20240305");
  // A value that reads like a template is inserted as it is.
  job.PutDocument(L"?SN? and ?UN|upper?");
  EXPECT_EQ(Expand(L"[?DN?]"), "[?SN? and ?UN|upper?]");
}

// The runs tell the template's own text from each value, under the name the template gives its
// variable; an empty value is a run too, an unknown variable none.
TEST_F(ExpandTemplateTest, RunsTellTheTemplatesTextFromEachValue) {
  job.PutUserName(L"");
  job.PutDocument(L"report.doc");
  // ?un? is an empty user name but still yields a run, while ?XX? is unknown and yields none. The
  // run's variable is the name as the template wrote it, without its filter.
  const std::vector<ExpandedRun> runs = ExpandTemplateRuns(L"C:\\?DocumentName|upper?\\?un??XX?-?SN?", &job);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"C:\\", ""}, {"REPORT.DOC", "DocumentName"}, {"\\", ""}, {"", "un"}, {"-", ""}, {"123", "SN"}};
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(Narrow(runs[i].text), expected[i].first) << i;
    EXPECT_EQ(Narrow(runs[i].variable), expected[i].second) << i;
  }
  // JoinedText concatenates the runs' texts, which gives the same result ExpandTemplate would.
  EXPECT_EQ(Narrow(JoinedText(runs)), "C:\\REPORT.DOC\\-123");
}

TEST_F(ExpandTemplateTest, DocumentWithoutFoldersAndExtension) {
  struct Case {
    std::wstring document;
    std::string dx;
    std::string dy;
  };
  // Both separators end a folder, and only the part after the last one is searched for the
  // extension's dot. ".profile" is all extension, so both results are empty; a trailing separator
  // leaves DY empty.
  const std::vector<Case> cases = {
      {L"C:\\Docs\\report.final.doc", "C:\\Docs\\report.final", "report.final"},
      {L"report", "report", "report"},
      {L"docs/2024/page.html", "docs/2024/page", "page"},
      {L"C:\\a/b\\c.txt", "C:\\a/b\\c", "c"},
      {L".profile", "", ""},
      {L"", "", ""},
      // A '.' in a folder's name is no extension.
      {L"C:\\my.docs\\report", "C:\\my.docs\\report", "report"},
      {L"my.docs/report", "my.docs/report", "report"},
      {L"C:\\my.docs\\report.txt", "C:\\my.docs\\report", "report"},
      {L"C:\\folder\\", "C:\\folder\\", ""},
  };
  for (const auto& c : cases) {
    job.PutDocument(c.document);
    EXPECT_EQ(Expand(L"?DX?"), c.dx) << Narrow(c.document);
    EXPECT_EQ(Expand(L"?DY?"), c.dy) << Narrow(c.document);
  }
}

TEST_F(ExpandTemplateTest, MachineNameAfterItsLastBackslash) {
  // MN takes the text after the last backslash, so a trailing backslash gives an empty name.
  for (const auto& [machine, expected] :
       {std::pair{L"\\\\PC01", "PC01"}, std::pair{L"PC01", "PC01"}, std::pair{L"a\\b\\", ""}, std::pair{L"", ""}}) {
    job.PutMachineName(machine);
    EXPECT_EQ(Expand(L"?MN?"), expected) << Narrow(machine);
  }
}

TEST_F(ExpandTemplateTest, DatePartsArePaddedAndFollowTheJobTime) {
  // The year is padded to four digits, giving 0987. 987-12-31 is expected as weekday 1, and
  // 2024-03-10, a Sunday, as 0.
  job.PutJobTime(OleDate({987, 12, 0, 31, 23, 59, 58, 0}));
  EXPECT_EQ(Expand(L"?YE?/?MO?/?DA? ?HO?:?MI?:?SE? ?WD?"), "0987/12/31 23:59:58 1");
  job.PutJobTime(OleDate({2024, 3, 0, 10, 0, 0, 0, 0}));
  EXPECT_EQ(Expand(L"?WD?"), "0");
}

TEST_F(ExpandTemplateTest, AJobTimeBeyondTheCalendarFailsAsItsDateText) {
  // 1.0e7 days lies beyond the calendar the date conversion accepts. Even ?SN? fails, because the
  // job time is converted on every expansion, whichever variables the template uses.
  job.PutJobTime(1.0e7);
  try {
    Expand(L"?SN?");
    ADD_FAILURE() << "no error";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(e.GetErrorCode(), platform::ERROR_INVALID_PARAMETER);
    EXPECT_NE(Narrow(e.GetMessage()).find("(variant.h - 71)"), std::string::npos) << Narrow(e.GetMessage());
  }
}

TEST_F(ExpandTemplateTest, ErrorsReachTheCaller) {
  try {
    // Without a job, expansion throws ComError with E_POINTER.
    ExpandTemplate(L"?SN?", nullptr);
    ADD_FAILURE() << "no error for a missing job";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code, platform::E_POINTER);
  }
  try {
    // An unknown filter name throws an Exception that names the filter.
    Expand(L"?DN|uppercase?");
    ADD_FAILURE() << "no error for an unknown filter";
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetMessage(), L"Unexpected filter uppercase");
  }
}

}  // namespace
