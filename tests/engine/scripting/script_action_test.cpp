// The Script action and its sample job values: their element, their defaults and reading
// rules, the description, and Run, which runs the script on the job.
#include "engine/scripting/script.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "engine/actions/action_factory.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/text_mode.h"
#include "platform/codepage.h"
#include "support/whole_file.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/probe_action.h"
#include "tests/engine/written.h"

namespace {

// Reads the bytes as the configuration file's reader does: as a text-mode file.
void Read(SXP::IPersistObj& object, const std::string& xml) {
  std::string text;
  // The text-mode decoding turns each CRLF into LF before parsing. A parse result of zero means
  // success, and otherwise the parser's error text is shown; the assertion ends only this helper.
  SXP::TextModeDecoder().Decode(xml.data(), xml.size(), true, text);
  SXP::CParser parser(object);
  ASSERT_EQ(parser.Parse(text.data(), static_cast<int>(text.size()), true), 0) << parser.ErrorText();
}

TEST(ScriptAction, ADefaultScriptIsWrittenWithItsSampleValues) {
  // The default is VBScript with empty code, written as a self-closing element, followed by fixed
  // sample job values.
  EXPECT_EQ(Written(Script()),
            "<Script>\r\n"
            "\t<Language>VBScript</Language>\r\n"
            "\t<Code/>\r\n"
            "\t<TestFields>\r\n"
            "\t\t<PrintFilePath>C:\\Archive\\1.prn</PrintFilePath>\r\n"
            "\t\t<DocumentName>Test Print</DocumentName>\r\n"
            "\t\t<SerialNumber>123</SerialNumber>\r\n"
            "\t\t<DataType>RAW</DataType>\r\n"
            "\t\t<TotalPages>1</TotalPages>\r\n"
            "\t\t<Copies>1</Copies>\r\n"
            "\t\t<PrinterName>HP LaserJet 3Si</PrinterName>\r\n"
            "\t\t<ID>456</ID>\r\n"
            "\t</TestFields>\r\n"
            "</Script>\r\n");
}

// The text needs escaping, the copies value is negative, and ID is never set, so ID reads back as
// its default 456.
TEST(ScriptAction, ReadsBackWhatItWrote) {
  Script script;
  script.Language = L"JScript";
  script.Code = L"if (a < b && c > \"d\") {\r\n  alert('x');\r\n}";
  script.fields.DocumentName = L"Ünïcode & <more>";
  script.fields.Copies = -3;
  Script copy;
  Read(copy, Written(script));
  EXPECT_EQ(copy.Language, L"JScript");
  // A line break reads back as one LF.
  EXPECT_EQ(copy.Code, L"if (a < b && c > \"d\") {\n  alert('x');\n}");
  EXPECT_EQ(copy.fields.DocumentName, L"Ünïcode & <more>");
  EXPECT_EQ(copy.fields.Copies, -3);
  EXPECT_EQ(copy.fields.ID, 456);
}

// Unknown elements are skipped. "abc" is not a number and reads as 0, "12 pages" reads its leading
// 12, and values that are absent keep their defaults, Language included.
TEST(ScriptAction, SampleValuesAreReadByNameAndKeepTheirDefaults) {
  Script script;
  Read(script,
       "<Script><Code>x</Code><TestFields><ID>9</ID><Unknown>1</Unknown><SerialNumber>abc</SerialNumber>"
       "<TotalPages>12 pages</TotalPages></TestFields><Other/></Script>");
  EXPECT_EQ(script.Code, L"x");
  EXPECT_EQ(script.Language, L"VBScript");
  EXPECT_EQ(script.fields.ID, 9);
  EXPECT_EQ(script.fields.SerialNumber, 0);
  EXPECT_EQ(script.fields.TotalPages, 12);
  EXPECT_EQ(script.fields.PrinterName, L"HP LaserJet 3Si");

  // Sample values read on their own keep their defaults in the same way.
  TestFields withoutId;
  Read(withoutId, "<TestFields><Copies>2</Copies></TestFields>");
  EXPECT_EQ(withoutId.ID, 456);
  EXPECT_EQ(withoutId.Copies, 2);
}

// The description is the code up to a CR, LF or tab, cut to 41 characters (26 letters plus 15). A
// break at the very start is kept, and the cut comes at the next break.
TEST(ScriptAction, DescriptionIsTheStartOfTheCode) {
  const struct {
    const wchar_t* code;
    const wchar_t* description;
  } cases[] = {
      {L"", L""},
      {L"MsgBox 1\r\nMsgBox 2", L"MsgBox 1"},
      {L"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh", L"abcdefghijklmnopqrstuvwxyzabcdefghijklmno"},
      {L"abcdefghijklmnopqrstuvwxyzabcdefghijklmno", L"abcdefghijklmnopqrstuvwxyzabcdefghijklmno"},
      {L"\nabc\ndef", L"\nabc"},
      {L"a\tb", L"a"},
  };
  for (const auto& c : cases) {
    Script script;
    script.Code = c.code;
    EXPECT_EQ(script.GetDescription(), c.description);
  }
  Script script;
  EXPECT_EQ(script.GetName(), L"Script");
  EXPECT_EQ(script.GetHelpText(), L"Run a VBScript or JScript script");
  EXPECT_EQ(script.GetIcon(), L"script");
  EXPECT_TRUE(script.IsAvailable());
}

class ScriptRun : public EngineTest {};

// Each language sets Stop and upper-cases Document on the job passed in, so the job held
// afterwards carries both changes.
TEST_F(ScriptRun, RunsTheScriptInItsLanguageOnTheJobItself) {
  for (const auto& [language, code] :
       {std::pair{L"VBScript", L"JobInfo.Stop = True\nDocument = UCase(Document)"},
        std::pair{L"JScript", L"JobInfo.Stop = true;\nDocument = Document.toUpperCase();"}}) {
    SCOPED_TRACE(platform::WideToUtf8(language));
    Script script;
    script.Language = language;
    script.Code = code;
    JobPtr job(std::make_shared<IJob>());
    job->PutDocument(L"report");
    script.Run(job, true);
    EXPECT_TRUE(job->GetStop());
    EXPECT_EQ(job->GetDocument(), L"REPORT");
  }
  EXPECT_NE(ReadWholeFile(machine_.Path("test.log")).find("Running script."), std::string::npos);
}

TEST_F(ScriptRun, AScriptThatFailsThrowsTheHostsMessage) {
  Script script;
  // The raise is on the second line of the script, which the message reports along with the source
  // and the description, each ending in CRLF.
  script.Code = L"x = 1\nErr.Raise 5, \"Checker\", \"Bad value\"";
  JobPtr job(std::make_shared<IJob>());
  try {
    script.Run(job, true);
    ADD_FAILURE() << "the run did not fail";
  } catch (const Exception& error) {
    EXPECT_EQ(platform::WideToUtf8(error.GetMessage()),
              "Script runtime error in line: 2 column: 1\r\nChecker\r\nBad value\r\n");
  }
}

// A script that sets JobInfo.Failed = False has dealt with the failure before it: the Failover
// around it goes no further, and Load Balancing counts its child as a success.
TEST_F(ScriptRun, AFailureThatTheScriptClearedCountsAsHandledByFailoverAndLoadBalancing) {
  // In the child list, reprint throws, the script clears Failed, and "log message" still runs. The
  // FailOver sees an unfailed job after its first child, so "backup" never runs.
  RunRecord runs;
  auto handling = std::make_shared<Script>();
  handling->Code = L"If JobInfo.Failed Then JobInfo.Failed = False";
  auto child = std::make_shared<ActionList>();
  child->actions.Add(MakeProbe(runs, "reprint", ProbeDoes::ThrowException));
  child->actions.Add(handling);
  child->actions.Add(MakeProbe(runs, "log message"));

  FailOver failover;
  failover.actions.Add(child);
  failover.actions.Add(MakeProbe(runs, "backup"));
  JobPtr job = NewJob();
  failover.Run(job, false);
  EXPECT_EQ(runs, (RunRecord{"reprint", "log message"}));
  EXPECT_FALSE(job->GetFailed());

  LoadBalancing balanced;
  balanced.actions.Add(child);
  job = NewJob();
  balanced.Run(job, false);
  // Load Balancing counts the same child as a success.
  EXPECT_FALSE(job->GetFailed());
}

TEST(ScriptAction, IsMadeFromItsElement) {
  struct Named : SXP::CElement {};
  Named element;
  // The attribute array holds only its terminating null, so the element has no attributes.
  const char* attributes[] = {nullptr};
  element.Start("Script", attributes);
  // CreateAction picks the action type by the element's name.
  const auto action = CreateAction(element);
  ASSERT_TRUE(action);
  EXPECT_NE(dynamic_cast<Script*>(action.get()), nullptr);
}

}  // namespace
