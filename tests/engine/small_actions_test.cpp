// The small actions: LogMessage, Conditional, ThrowException and the retired Distill, as they
// are read, written back, shown and run.
#include <gtest/gtest.h>

#include "engine/actions/action_editor.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/conditional.h"
#include "engine/actions/distiller.h"
#include "engine/actions/log_message.h"
#include "engine/actions/throw_exception.h"
#include "engine/actions/unknown_action.h"
#include "engine/config/settings.h"
#include "engine_fixture.h"
#include "platform/codepage.h"
#include "probe_action.h"
#include "written.h"

namespace {

// The actions of a port read from a configuration, and the configuration written back.
class SmallActions : public EngineTest {
 protected:
  // Points the ConfigFile registry value at config.xml on the test machine, so each Settings::Load
  // reads the file that Read has just written.
  SmallActions() { SetRegistryString(L"ConfigFile", WindowsPath("config.xml")); }

  // Wraps the given elements in the action list of a single port and writes them in binary, so the
  // \r\n line ends reach the parser unchanged. A fresh Settings is loaded each time, so nothing
  // carries over from an earlier read. The returned reference points into settings_ and is only
  // valid until the next Read replaces it; at(0) throws if no port was read.
  const Actions& Read(const std::string& actions) {
    std::ofstream(machine_.Path("config.xml"), std::ios::binary)
        << "<Settings><Ports><Port><ActionList><Actions>" << actions
        << "</Actions></ActionList></Port></Ports></Settings>";
    settings_ = std::make_unique<Settings>();
    settings_->Load();
    return settings_->ports.portList.at(0)->list.actions;
  }

  // Owns the most recently loaded settings; the actions that Read returns, and the readNotes and
  // readWarnings checked below, all live here.
  std::unique_ptr<Settings> settings_;
};

// Each new action writes its defaults: LogMessage writes its template with LogError false, and
// Distill writes its path, empty Settings and a 300 timeout. A Conditional writes its expression
// escaped (">" becomes "&gt;") and its wrapped action one tab deeper.
TEST_F(SmallActions, NewActionsAreWrittenWithTheirDefaults) {
  EXPECT_EQ(
      "<LogMessage>\r\n"
      "\t<Message>Processing document '? DocumentName ?' on printer '? PrinterName ?'</Message>\r\n"
      "\t<LogError>false</LogError>\r\n"
      "</LogMessage>\r\n",
      Written(LogMessage()));
  EXPECT_EQ("<ThrowException>\r\n</ThrowException>\r\n", Written(ThrowException()));
  EXPECT_EQ(
      "<Distill>\r\n\t<Path>C:\\Archive\\?SN?.PDF</Path>\r\n\t<Settings/>\r\n\t<Timeout>300</Timeout>\r\n"
      "</Distill>\r\n",
      Written(Distiller()));
  EXPECT_EQ(
      "<Conditional>\r\n\t<Expression>?TP? &gt; 2</Expression>\r\n\t<ThrowException>\r\n"
      "\t</ThrowException>\r\n</Conditional>\r\n",
      [] {
        // The wrapped action is passed in the constructor; the expression is set separately
        // afterwards.
        Conditional wrapped(std::make_shared<ThrowException>());
        wrapped.SetExpression(L"?TP? > 2");
        return Written(wrapped);
      }());
}

// Each element must survive a read and write back byte for byte: entities, raw UTF-8 bytes, nested
// conditionals and an unknown wrapped element are all kept.
TEST_F(SmallActions, ElementsReadFromAFileAreWrittenBackAsTheyWere) {
  const std::vector<std::string> elements = {
      "<LogMessage>\r\n\t<Message>Job ?ID? &amp; \xC3\xA9 'quoted'</Message>\r\n\t<LogError>true</LogError>\r\n"
      "</LogMessage>\r\n",
      "<Distill>\r\n\t<Path>D:\\PDF\\?DY?.pdf</Path>\r\n\t<Settings>C:\\Settings\\High "
      "Quality.joboptions</Settings>\r\n"
      "\t<Timeout>45</Timeout>\r\n</Distill>\r\n",
      "<ThrowException>\r\n</ThrowException>\r\n",
      "<Conditional>\r\n\t<Expression>?UN? = "
      "&quot;bob&quot;</Expression>\r\n\t<LogMessage>\r\n\t\t<Message>m</Message>\r\n"
      "\t\t<LogError>false</LogError>\r\n\t</LogMessage>\r\n</Conditional>\r\n",
      "<Conditional>\r\n\t<Expression>nested</Expression>\r\n\t<Conditional>\r\n\t\t<Expression>inner</Expression>\r\n"
      "\t\t<ThrowException>\r\n\t\t</ThrowException>\r\n\t</Conditional>\r\n</Conditional>\r\n",
      // A wrapped action of a kind this program does not know is kept whole.
      "<Conditional>\r\n\t<Expression>x</Expression>\r\n\t<FromANewerVersion>\r\n\t\t<Setting>1</Setting>\r\n"
      "\t</FromANewerVersion>\r\n</Conditional>\r\n",
  };
  for (const auto& element : elements) {
    const Actions& read = Read(element);
    // Each element is loaded on its own, so exactly one action must come back.
    ASSERT_EQ(1u, read.Count()) << element;
    EXPECT_EQ(element, Written(*read.At(0)));
  }
  // This is read again because the earlier reference is replaced on every Read; a Distiller
  // describes itself by its path, and its timeout is parsed as a number.
  const auto distiller = std::dynamic_pointer_cast<Distiller>(Read(elements[1]).At(0));
  ASSERT_NE(nullptr, distiller);
  EXPECT_EQ(L"D:\\PDF\\?DY?.pdf", distiller->GetDescription());
  EXPECT_EQ(45, distiller->timeout);
}

// Reading notes each action under a condition once, nested ones too, and never one that has lost
// its action, naming the printer or the list it belongs to; no note is a fault of the file.
TEST_F(SmallActions, ReadingNotesEveryActionThatAConditionKeepsFromRunning) {
  // The third conditional has its action before its expression, so it loses that action and
  // produces no note. The nested ThrowException gets one note for each enclosing condition,
  // innermost first, and is named "Exception" both times.
  Read(
      "<Conditional><Expression>?UN? = \"bob\"</Expression><LogMessage/></Conditional>"
      "<Conditional><Expression>nested</Expression>"
      "<Conditional><Expression>inner</Expression><ThrowException/></Conditional></Conditional>"
      "<Conditional><ThrowException/><Expression>lost</Expression></Conditional>");
  // A port without a Label is named "New Port" in the notes.
  EXPECT_EQ(settings_->readNotes,
            (std::vector<std::wstring>{
                L"The action \"Log Message\" of the printer \"New Port\" never runs: it runs only if \"?UN? = "
                L"\"bob\"\", and conditions are not evaluated",
                L"The action \"Exception\" of the printer \"New Port\" never runs: it runs only if \"inner\", and "
                L"conditions are not evaluated",
                L"The action \"Exception\" of the printer \"New Port\" never runs: it runs only if \"nested\", and "
                L"conditions are not evaluated"}));
  // These notes are not warnings, so readWarnings stays empty.
  EXPECT_TRUE(settings_->readWarnings.empty());

  // The same conditional is placed in the Before list, the After list and two labelled ports, to
  // check how each place is named.
  const std::string conditional = "<Conditional><Expression>x</Expression><LogMessage/></Conditional>";
  std::ofstream(machine_.Path("config.xml"), std::ios::binary)
      << "<Settings><Ports><Before><ActionList><Actions>" << conditional
      << "</Actions></ActionList></Before><After><ActionList><Actions>" << conditional
      << "</Actions></ActionList></After><Port><ActionList><Label>Sales</Label><Actions>" << conditional
      << "</Actions></ActionList></Port><Port><ActionList><Label>Stock</Label><Actions>" << conditional
      << "</Actions></ActionList></Port></Ports></Settings>";
  settings_ = std::make_unique<Settings>();
  settings_->Load();
  std::vector<std::wstring> expected;
  // The expected notes follow the order of the places in the file.
  for (const wchar_t* place :
       {L"the Before list", L"the After list", L"the printer \"Sales\"", L"the printer \"Stock\""}) {
    expected.push_back(std::wstring(L"The action \"Log Message\" of ") + place +
                       L" never runs: it runs only if \"x\", and conditions are not evaluated");
  }
  EXPECT_EQ(settings_->readNotes, expected);
}

TEST_F(SmallActions, AConditionalLosesItsActionToAnyElementAfterIt) {
  // The cast yields null if the element was not read as a Conditional; that case is recorded as a
  // test failure and null is still returned.
  const auto wrapped = [&](const std::string& element) {
    const auto conditional = std::dynamic_pointer_cast<Conditional>(Read(element).At(0));
    EXPECT_NE(nullptr, conditional) << element;
    return conditional;
  };
  EXPECT_NE(nullptr, wrapped("<Conditional><Expression>x</Expression><ThrowException/></Conditional>")->GetAction());
  const auto late = wrapped("<Conditional><ThrowException/><Expression>x</Expression></Conditional>");
  // Here the Expression element comes after the action, so it replaces the action with nothing
  // while still setting the expression, and the written form then omits any action.
  EXPECT_EQ(nullptr, late->GetAction());
  EXPECT_EQ(L"x", late->GetExpression());
  EXPECT_EQ("<Conditional>\r\n\t<Expression>x</Expression>\r\n</Conditional>\r\n", Written(*late));
  // When two actions follow each other, the later one replaces the earlier one.
  EXPECT_EQ(L"Exception", wrapped("<Conditional><LogMessage/><ThrowException/></Conditional>")->GetAction()->GetName());
}

TEST_F(SmallActions, AConditionalShowsItselfAsItsActionAndNeverRunsIt) {
  RunRecord runs;
  auto probe = MakeProbe(runs, "wrapped");
  probe->description = L"mail the file";
  Conditional conditional(probe);
  conditional.SetExpression(L"?TP? > 2");
  // The conditional takes its name, icon and help text from the wrapped action, and adds "\n   If
  // " plus its expression to the action's description.
  EXPECT_EQ(L"Probe", conditional.GetName());
  EXPECT_EQ(L"probe", conditional.GetIcon());
  EXPECT_EQ(L"A probe", conditional.GetHelpText());
  EXPECT_EQ(L"mail the file\n   If ?TP? > 2", conditional.GetDescription());
  EXPECT_TRUE(conditional.IsAvailable());
  // Availability is taken from the wrapped action on every call, so the change shows at once.
  probe->available = false;
  EXPECT_FALSE(conditional.IsAvailable());

  JobPtr job = NewJob();
  // Running does nothing: the probe does not run, the job does not fail, and no error is logged.
  conditional.Run(job, true);
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(job->GetFailed());
  EXPECT_EQ(std::vector<std::wstring>{}, LoggedErrors());

  // Without an action, the conditional falls back to its own name and the "nullicon" icon, reports
  // itself unavailable, and Edit returns true.
  Conditional empty;
  EXPECT_EQ(L"Conditional", empty.GetName());
  EXPECT_EQ(L"nullicon", empty.GetIcon());
  EXPECT_EQ(L"", empty.GetDescription());
  EXPECT_EQ(L"", empty.GetHelpText());
  EXPECT_FALSE(empty.IsAvailable());
  EXPECT_TRUE(empty.Edit(nullptr, EditContext{}));
}

TEST_F(SmallActions, AConditionalEditsAsItsAction) {
  struct Answer : IActionEditor {
    // Records the context it receives and answers with result, so the test can check both what is
    // passed on and what comes back.
    bool Edit(IActionObject&, wxWindow*, const EditContext& context) override {
      skipped = context.skipLocalChecks;
      return result;
    }
    bool result = false;
    bool skipped = false;
  };
  const auto editor = std::make_shared<Answer>();
  InstallActionEditor(kProbeTag, editor);
  RunRecord runs;
  Conditional conditional(MakeProbe(runs, "wrapped"));
  EditContext context;
  context.skipLocalChecks = true;
  // Edit goes to the editor installed for the wrapped action's tag, passes the context through,
  // and returns that editor's answer.
  EXPECT_FALSE(conditional.Edit(nullptr, context));
  EXPECT_TRUE(editor->skipped);
  editor->result = true;
  EXPECT_TRUE(conditional.Edit(nullptr, context));
  // Removes the editor so it does not stay installed for later tests.
  InstallActionEditor(kProbeTag, nullptr);
}

TEST_F(SmallActions, LogMessageWritesTheFilledTemplateAsInformationOrError) {
  // With logError set, the same filled text is logged with an "[Error]" prefix.
  for (const bool asError : {false, true}) {
    LogMessage action;
    action.logError = asError;
    JobPtr job = NewJob();
    job->PutDocument(L"a.doc");
    job->PutPrinterName(L"Mail");
    action.Run(job, true);
    EXPECT_EQ(std::wstring(asError ? L"[Error]" : L"") + L"Processing document 'a.doc' on printer 'Mail'",
              LoggedEntries().back());
  }
  EXPECT_EQ(L"Log Message", LogMessage().GetName());
  EXPECT_EQ(L"Processing document '? DocumentName ?' on printer '? PrinterName ?'", LogMessage().GetDescription());
}

TEST_F(SmallActions, LogMessageKeepsAJobsTextOnItsOwnLine) {
  LogMessage action;
  action.message = L"Printed ?DN?";
  JobPtr job = NewJob();
  // CR, LF, U+0085 and U+2028 each become a space in the job's text, so "\r\n" turns into two
  // spaces. This way a document name cannot start a forged log line or an error entry.
  job->PutDocument(L"a.doc\r\n2026/01/01 00:00 0001 [Error]forged\x85\u2028x");
  action.Run(job, true);
  const auto entries = LoggedEntries();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(L"Printed a.doc  2026/01/01 00:00 0001 [Error]forged  x", entries[0]);
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(SmallActions, LogMessagePassesTemplateErrorsOn) {
  LogMessage action;
  action.message = L"?DN|pad?";
  JobPtr job = NewJob();
  // A field that the template cannot fill makes Run throw, rather than being logged.
  EXPECT_THROW(action.Run(job, true), Exception);
}

TEST_F(SmallActions, ThrowExceptionFailsTheJobAndTheListGoesOn) {
  RunRecord runs;
  ActionList list;
  list.actions.Add(MakeProbe(runs, "first"));
  list.actions.Add(std::make_shared<ThrowException>());
  list.actions.Add(MakeProbe(runs, "third"));
  JobPtr job = NewJob();
  // ThrowException marks the job failed, but the list still runs the third action afterwards.
  list.Run(job, true);
  EXPECT_EQ((RunRecord{"first", "third*"}), runs);
  EXPECT_TRUE(job->GetFailed());
  // The failure carries no description and code 0; the only log entry is the debug message.
  EXPECT_EQ(L"", job->GetExceptionDescription());
  EXPECT_EQ(0, job->GetExceptionCode());
  EXPECT_EQ((std::vector<std::wstring>{L"Throwing debug exception."}), LoggedEntries());
  EXPECT_TRUE(ThrowException().Edit(nullptr, EditContext{}));
}

TEST_F(SmallActions, TheRetiredDistillerOnlyReportsThatItWasRemoved) {
  Distiller action;
  JobPtr job = NewJob();
  job->PutDocument(L"a.ps");
  // The retired action only logs an error: the job does not fail and its document is left
  // unchanged.
  action.Run(job, true);
  EXPECT_EQ((std::vector<std::wstring>{L"The Distiller action has been removed."}), LoggedErrors());
  EXPECT_FALSE(job->GetFailed());
  EXPECT_EQ(L"a.ps", job->GetDocument());
  EXPECT_FALSE(action.Edit(nullptr, EditContext{}));
  EXPECT_FALSE(action.IsAvailable());
  EXPECT_EQ(L"Distiller", action.GetName());
}

}  // namespace
