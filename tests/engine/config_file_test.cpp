// The configuration document: its exact bytes, how it is read, the legacy conversion, and the
// files that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "config_fixture.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/unknown_action.h"
#include "engine/config/settings.h"
#include "engine/sxp/tag.h"
#include "platform/codepage.h"
#include "probe_action.h"

namespace {

// The exact bytes a load and save must reproduce. The Sales label holds an escaped & and UTF-8
// text that reads as the wide string checked below; another holds CRLF, which reads as "\n" and is
// written back as CRLF; empty values take the short form such as <DriverName/>.
const std::string kCanonical = Document({
    {0, "<Settings>"},
    {1, "<Ports>"},
    {2, "<Before>"},
    {3, "<ActionList>"},
    {4, "<Label>Before Actions</Label>"},
    {4, "<EnableLoadBalancing>false</EnableLoadBalancing>"},
    {4, "<UID>{11111111-1111-1111-1111-111111111111}</UID>"},
    {4, "<Actions>"},
    {4, "</Actions>"},
    {3, "</ActionList>"},
    {2, "</Before>"},
    {2, "<After>"},
    {3, "<ActionList>"},
    {4, "<Label>After Actions</Label>"},
    {4, "<EnableLoadBalancing>false</EnableLoadBalancing>"},
    {4, "<UID>{22222222-2222-2222-2222-222222222222}</UID>"},
    {4, "<Actions>"},
    {4, "</Actions>"},
    {3, "</ActionList>"},
    {2, "</After>"},
    {2, "<Port>"},
    {3, "<DriverName/>"},
    {3, "<ActionList>"},
    {4, "<Label>P1</Label>"},
    {4, "<EnableLoadBalancing>false</EnableLoadBalancing>"},
    {4, "<UID>{33333333-3333-3333-3333-333333333333}</UID>"},
    {4, "<Actions>"},
    {4, "</Actions>"},
    {3, "</ActionList>"},
    {2, "</Port>"},
    {2, "<Port>"},
    {3, "<DriverName>Generic / Text Only</DriverName>"},
    {3, "<ActionList>"},
    {4, "<Label>Sales &amp; \xC3\xA9\xF0\x9F\x98\x80</Label>"},
    {4, "<EnableLoadBalancing>true</EnableLoadBalancing>"},
    {4, "<UID>{44444444-4444-4444-4444-444444444444}</UID>"},
    {4, "<Actions>"},
    {5, "<Failover>"},
    {6, "<Label>first\r\nsecond</Label>"},
    {6, "<Actions>"},
    {7, "<LoadBalancing>"},
    {8, "<UID>{55555555-5555-5555-5555-555555555555}</UID>"},
    {8, "<Actions>"},
    {9, "<ActionList>"},
    {10, "<Label/>"},
    {10, "<EnableLoadBalancing>false</EnableLoadBalancing>"},
    {10, "<UID>{66666666-6666-6666-6666-666666666666}</UID>"},
    {10, "<Actions>"},
    {10, "</Actions>"},
    {9, "</ActionList>"},
    {8, "</Actions>"},
    {7, "</LoadBalancing>"},
    {6, "</Actions>"},
    {5, "</Failover>"},
    {4, "</Actions>"},
    {3, "</ActionList>"},
    {2, "</Port>"},
    {1, "</Ports>"},
    {0, "</Settings>"},
});

class ConfigFile : public ConfigTest {};

// Emptying the file before Save makes the final comparison prove the bytes were written by Save
// and not left over from the load.
TEST_F(ConfigFile, ASavedConfigurationKeepsItsBytes) {
  WriteBytes(kCanonical);
  Settings settings;
  settings.Load();
  ASSERT_EQ(2u, settings.ports.portList.size());
  const auto& sales = *settings.ports.portList[1];
  // A port's name is the label of its action list.
  EXPECT_EQ(L"Sales & \u00E9\U0001F600", sales.GetName());
  EXPECT_EQ(L"Generic / Text Only", sales.driverName);
  const auto failover = std::dynamic_pointer_cast<FailOver>(sales.list.actions.At(0));
  ASSERT_TRUE(failover);
  EXPECT_EQ(L"first\nsecond", failover->label);

  WriteBytes("");
  settings.Save();
  EXPECT_EQ(kCanonical, ReadBytes());
}

// A fresh port is written with the label "New Port", load balancing off, its generated uid and an
// empty Actions element, indented by tabs and ended by CRLF like the rest of the document.
TEST_F(ConfigFile, ANewPortIsWrittenWithItsDefaults) {
  Settings settings;
  settings.ports.portList.push_back(std::make_shared<NamedPipeVirtualPrinter>());
  const std::string uid = platform::WideToUtf8(settings.ports.portList[0]->list.uid);
  settings.Write(WindowsPath("config.xml"));
  const std::string bytes = ReadBytes();
  const std::string port =
      "\t\t<Port>\r\n\t\t\t<DriverName/>\r\n\t\t\t<ActionList>\r\n\t\t\t\t<Label>New Port</Label>\r\n"
      "\t\t\t\t<EnableLoadBalancing>false</EnableLoadBalancing>\r\n\t\t\t\t<UID>" +
      uid + "</UID>\r\n\t\t\t\t<Actions>\r\n\t\t\t\t</Actions>\r\n\t\t\t</ActionList>\r\n\t\t</Port>\r\n";
  EXPECT_NE(std::string::npos, bytes.find(port)) << bytes;
  EXPECT_EQ(38u, uid.size());
}

TEST_F(ConfigFile, MissingPartsKeepTheirDefaults) {
  // A loose document: no Label or UID, "True" in another case, two Actions elements, and an empty
  // Port.
  WriteBytes(
      "<Settings><Ports><Port><ActionList><EnableLoadBalancing>True</EnableLoadBalancing>"
      "<Actions><Failover/></Actions><Actions><Failover/><Failover/></Actions></ActionList></Port>"
      "<Port/></Ports></Settings>");
  Settings settings;
  settings.Load();
  ASSERT_EQ(2u, settings.ports.portList.size());
  const auto& first = settings.ports.portList[0]->list;
  EXPECT_EQ(L"New Port", first.label);
  // Only the exact "true" turns the flag on; "True" leaves it off.
  EXPECT_FALSE(first.enableLoadBalancing);
  EXPECT_EQ(38u, first.uid.size());
  // The count of 2 shows the second Actions element replaced the first, which held one Failover,
  // instead of adding to it.
  EXPECT_EQ(2u, first.actions.Count());
  EXPECT_EQ(L"New Port", settings.ports.portList[1]->GetName());
  EXPECT_EQ(L"", settings.ports.portList[1]->driverName);
  // Before and After each get their own generated uid when the file gives none.
  EXPECT_NE(settings.ports.before.uid, settings.ports.after.uid);
}

// Elements of every kind of action, laid out as the writer lays out a port's actions. Those of
// kinds this build does not know must come back from a load and a save exactly as they were.
const std::vector<std::pair<std::string, std::string>> kKindsOfAction = {
    {"Script",
     "\t\t\t\t\t<Script>\r\n\t\t\t\t\t\t<Language>VBScript</Language>\r\n"
     "\t\t\t\t\t\t<Code>If JobInfo.TotalPages &gt; 2 Then\r\n\tx = &quot;a&amp;b&quot;\r\nEnd If</Code>\r\n"
     "\t\t\t\t\t</Script>\r\n"},
    {"WriteFileOut",
     "\t\t\t\t\t<WriteFileOut>\r\n\t\t\t\t\t\t<Path>C:\\Out\\?DY?.pdf</Path>\r\n"
     "\t\t\t\t\t\t<Append>false</Append>\r\n\t\t\t\t\t</WriteFileOut>\r\n"},
    {"RePrint", "\t\t\t\t\t<RePrint>\r\n\t\t\t\t\t\t<Printer>Office</Printer>\r\n\t\t\t\t\t</RePrint>\r\n"},
    {"RunProgram",
     "\t\t\t\t\t<RunProgram>\r\n\t\t\t\t\t\t<Program>C:\\bin\\tool</Program>\r\n"
     "\t\t\t\t\t\t<Parameters/>\r\n\t\t\t\t\t\t<Timeout>30</Timeout>\r\n\t\t\t\t\t</RunProgram>\r\n"},
    {"SendMail",
     "\t\t\t\t\t<SendMail>\r\n\t\t\t\t\t\t<To>?UN?@example.com</To>\r\n"
     "\t\t\t\t\t\t<Subject>Print file from ?UN?</Subject>\r\n\t\t\t\t\t</SendMail>\r\n"},
    {"Accumulate",
     "\t\t\t\t\t<Accumulate>\r\n\t\t\t\t\t\t<UID>{11111111-2222-3333-4444-555555555555}</UID>\r\n"
     "\t\t\t\t\t\t<Actions>\r\n\t\t\t\t\t\t\t<Failover>\r\n\t\t\t\t\t\t\t\t<Label>inner</Label>\r\n"
     "\t\t\t\t\t\t\t</Failover>\r\n\t\t\t\t\t\t</Actions>\r\n\t\t\t\t\t</Accumulate>\r\n"},
    // Its password was protected on another machine, so it reads as empty and the load goes on.
    {"RunAs",
     "\t\t\t\t\t<RunAs>\r\n\t\t\t\t\t\t<Account>print</Account>\r\n\t\t\t\t\t\t<Domain>.</Domain>\r\n"
     "\t\t\t\t\t\t<Password>0125006B72A3C979E71AD5ACC03372CCD6BB915C7FDC7F5E17809F361C919628FE46D067722FDA2364"
     "080050617373776F72648891D998F68A8330BE858CE5206D3D4F8828FA830FB529C0C3B2093132F49FD3C5792FA9252D5797F2705E14"
     "</Password>\r\n\t\t\t\t\t\t<Actions>\r\n\t\t\t\t\t\t</Actions>\r\n\t\t\t\t\t</RunAs>\r\n"},
    {"LogMessage",
     "\t\t\t\t\t<LogMessage>\r\n\t\t\t\t\t\t<Message>Job ?ID? \xC3\xA9</Message>\r\n"
     "\t\t\t\t\t\t<IsError>true</IsError>\r\n\t\t\t\t\t</LogMessage>\r\n"},
    {"Conditional",
     "\t\t\t\t\t<Conditional>\r\n\t\t\t\t\t\t<Expression>?TP? &lt; 3</Expression>\r\n"
     "\t\t\t\t\t</Conditional>\r\n"},
    {"ThrowException", "\t\t\t\t\t<ThrowException/>\r\n"},
    {"Distill",
     "\t\t\t\t\t<Distill>\r\n\t\t\t\t\t\t<Settings kind=\"a &amp; b\">x</Settings>\r\n"
     "\t\t\t\t\t</Distill>\r\n"},
    {"FromANewerVersion",
     "\t\t\t\t\t<FromANewerVersion>\r\n\t\t\t\t\t\t<FromANewerVersion>\r\n"
     "\t\t\t\t\t\t\t<Label>nested, same name</Label>\r\n\t\t\t\t\t\t</FromANewerVersion>\r\n"
     "\t\t\t\t\t\t<Empty/>\r\n\t\t\t\t\t</FromANewerVersion>\r\n"},
};

// Each kind gets the same element layout as a saved port, so the save can be searched for each
// kind's text byte for byte.
TEST_F(ConfigFile, ActionsOfUnknownKindsAreKeptInPlaceAndWrittenBackAsTheyWere) {
  std::string actions;
  for (const auto& kind : kKindsOfAction) actions += kind.second;
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Settings>\r\n\t<Ports>\r\n\t\t<Port>\r\n"
      "\t\t\t<DriverName/>\r\n\t\t\t<ActionList>\r\n\t\t\t\t<Label>P1</Label>\r\n"
      "\t\t\t\t<EnableLoadBalancing>false</EnableLoadBalancing>\r\n"
      "\t\t\t\t<UID>{77777777-7777-7777-7777-777777777777}</UID>\r\n\t\t\t\t<Actions>\r\n";
  const std::string tail = "\t\t\t\t</Actions>\r\n\t\t\t</ActionList>\r\n\t\t</Port>\r\n\t</Ports>\r\n</Settings>\r\n";
  WriteBytes(head + actions + tail);

  Settings settings;
  settings.Load();
  ASSERT_EQ(1u, settings.ports.portList.size());
  const Actions& read = settings.ports.portList[0]->list.actions;
  ASSERT_EQ(kKindsOfAction.size(), read.Count());
  EXPECT_FALSE(settings.unknownActionKinds.empty());
  for (std::size_t i = 0; i < read.Count(); ++i) {
    // Elements of kinds this build knows come back as their own classes and are skipped; only
    // UnknownAction entries are checked.
    const auto unknown = std::dynamic_pointer_cast<UnknownAction>(read.At(i));
    if (!unknown) continue;
    // An unknown action keeps its element name as its name, reports itself unavailable, and has no
    // editor to edit it with.
    EXPECT_EQ(platform::Utf8ToWide(kKindsOfAction[i].first), unknown->GetName());
    EXPECT_FALSE(unknown->IsAvailable());
    EXPECT_THROW(unknown->Edit(nullptr, EditContext{}), Exception);
  }

  settings.Save();
  const std::string saved = ReadBytes();
  // unknownActionKinds holds the element names of the kinds that were not known; each must be
  // written back exactly as it was read, escapes, attributes and nested elements of the same name
  // included.
  for (const auto& kind : settings.unknownActionKinds) {
    const auto found = std::find_if(kKindsOfAction.begin(), kKindsOfAction.end(),
                                    [&](const auto& known) { return known.first == kind; });
    ASSERT_NE(kKindsOfAction.end(), found) << kind;
    EXPECT_NE(std::string::npos, saved.find(found->second)) << kind << "\n" << saved;
  }
  // Every kind, known or not, is still at its place.
  std::size_t at = 0;
  for (const auto& kind : kKindsOfAction) {
    // Each search starts at the previous match, so a kind written before the one listed ahead of
    // it is not found and fails the test.
    at = saved.find("\t\t\t\t\t<" + kind.first, at);
    ASSERT_NE(std::string::npos, at) << kind.first << " is missing or out of place\n" << saved;
  }
}

TEST_F(ConfigFile, AnUnknownActionNeverRunsAndFailoverPassesOverIt) {
  // One unknown action sits inside a Failover and another directly among the port's actions.
  WriteBytes(PortWithActions("<Failover><Actions><FromANewerVersion/></Actions></Failover><FromANewerVersion/>"));
  Settings settings;
  settings.Load();
  // The names are listed once for each occurrence, so the same kind appears twice.
  EXPECT_EQ((std::vector<std::string>{"FromANewerVersion", "FromANewerVersion"}), settings.unknownActionKinds);
  JobPtr job = NewJob();
  settings.ports.portList[0]->list.Run(job, true);
  // The Failover finds no action it can run, so the job ends as failed with the Failover's own
  // description.
  EXPECT_TRUE(job->GetFailed());
  EXPECT_EQ(L"All actions unavailable or failed in Failover action.", job->GetExceptionDescription());
}

// The shape of a list of actions: each child's element name, with its children in brackets.
std::string Shape(const Actions& actions) {
  std::string shape;
  for (const auto& child : actions.children) {
    if (!shape.empty()) shape += " ";
    shape += child->GetClassTag().GetName();
    const Actions* inner = nullptr;
    if (auto* list = dynamic_cast<ActionList*>(child.get())) inner = &list->actions;
    if (auto* group = dynamic_cast<LoadBalancing*>(child.get())) inner = &group->actions;
    if (auto* group = dynamic_cast<FailOver*>(child.get())) inner = &group->actions;
    if (inner) shape += "(" + Shape(*inner) + ")";
  }
  return shape;
}

// A balanced ActionList among a port's actions, or nested in plain ActionLists there, becomes a
// LoadBalancing group; inside a Failover, or in the Before list given as the second argument, it
// stays an ActionList.
TEST_F(ConfigFile, LegacyBalancedGroupsAmongAPortsActionsBecomeLoadBalancing) {
  const std::string balanced =
      "<ActionList><Label>G</Label><EnableLoadBalancing>true</EnableLoadBalancing>"
      "<UID>{44444444-4444-4444-4444-444444444444}</UID><Actions><Failover/><Failover/></Actions></ActionList>";
  const std::string plain = "<ActionList><Actions>" + balanced + "</Actions></ActionList>";
  struct Case {
    const char* where;
    std::string actions;
    std::string shape;
  };
  const std::vector<Case> cases = {
      {"among the port's actions", balanced, "LoadBalancing(Failover() Failover())"},
      {"nested in plain groups", plain, "ActionList(LoadBalancing(Failover() Failover()))"},
      {"inside a failover group", "<Failover><Actions>" + balanced + "</Actions></Failover>",
       "Failover(ActionList(Failover() Failover()))"},
  };
  for (const auto& c : cases) {
    WriteBytes(PortWithActions(c.actions, balanced));
    Settings settings;
    settings.Load();
    EXPECT_EQ(c.shape, Shape(settings.ports.portList[0]->list.actions)) << c.where;
    EXPECT_EQ("ActionList(Failover() Failover())", Shape(settings.ports.before.actions)) << c.where;
  }

  WriteBytes(PortWithActions(balanced));
  Settings settings;
  settings.Load();
  const auto group = std::dynamic_pointer_cast<LoadBalancing>(settings.ports.portList[0]->list.actions.At(0));
  ASSERT_TRUE(group);
  // The conversion keeps the group's uid, so its registry counter carries over.
  EXPECT_EQ(L"{44444444-4444-4444-4444-444444444444}", group->uid);
  settings.Save();
  const std::string bytes = ReadBytes();
  EXPECT_NE(std::string::npos,
            bytes.find("\t\t\t\t\t<LoadBalancing>\r\n\t\t\t\t\t\t<UID>{44444444-4444-4444-4444-444444444444}</UID>\r\n"
                       "\t\t\t\t\t\t<Actions>\r\n\t\t\t\t\t\t\t<Failover>\r\n"))
      << bytes;
  // The LoadBalancing element is written without the old group's label.
  EXPECT_EQ(std::string::npos, bytes.find("<Label>G</Label>"));

  // The port's own list keeps its flag and stays a list.
  WriteBytes(
      "<Settings><Ports><Port><ActionList><EnableLoadBalancing>true</EnableLoadBalancing></ActionList></Port>"
      "</Ports></Settings>");
  Settings own;
  own.Load();
  // Only groups among the actions are converted; a port's own balanced list keeps its flag.
  EXPECT_TRUE(own.ports.portList[0]->list.enableLoadBalancing);
}

// Each case must fail with the same message and leave the file's bytes as they were.
TEST_F(ConfigFile, FilesThatAreNoConfigurationAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut off", kCanonical.substr(0, kCanonical.size() / 2)},
      {"not XML", "Settings"},
      {"another root", "<Other><Ports><Port/></Ports></Other>"},
      {"a configuration inside another root", "<Other><Settings><Ports><Port/></Ports></Settings></Other>"},
      {"junk after the root", "<Settings/><Settings/>"},
      {"a hostile entity",
       "<!DOCTYPE Settings [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
       "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
       "<Settings><Ports><Port><ActionList><Label>&h;</Label></ActionList></Port></Ports></Settings>"},
  };
  for (const auto& c : cases) {
    WriteBytes(c.bytes);
    Settings settings;
    try {
      settings.Load();
      ADD_FAILURE() << c.what << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(L"Cannot read settings file (settings.cpp-62)", e.GetMessage()) << c.what;
    }
    EXPECT_EQ(c.bytes, ReadBytes()) << c.what;
  }

  // A configuration path that points to a file that does not exist makes Load throw, and the load
  // does not create the file.
  SetRegistryString(L"ConfigFile", WindowsPath("missing.xml"));
  Settings settings;
  EXPECT_THROW(settings.Load(), Exception);
  EXPECT_FALSE(std::ifstream(machine_.Path("missing.xml")).good());
}

TEST_F(ConfigFile, WhatAHandEditorLeftBlocksAfterTheConfigurationIsNotRead) {
  // Unlike the second root that is refused above, text that follows 20000 blanks after the closing
  // root does not stop the load.
  WriteBytes(kCanonical + std::string(20000, ' ') + "old notes <Settings> & such");
  Settings settings;
  settings.Load();
  ASSERT_EQ(2u, settings.ports.portList.size());
}

TEST_F(ConfigFile, FilesWrittenElsewhereReadAlike) {
  // Line ends of LF only, leaves in another order, blanks and comments between elements.
  WriteBytes(
      "<?xml version=\"1.0\"?>\n<!-- hand edited -->\n<Settings>\n <Ports>\n  <Port>\n   <ActionList>\n"
      "    <UID>{77777777-7777-7777-7777-777777777777}</UID>\n    <Label><![CDATA[R&D]]></Label>\n"
      "   </ActionList>\n   <DriverName>Driver</DriverName>\n  </Port>\n </Ports>\n</Settings>\n");
  Settings settings;
  settings.Load();
  ASSERT_EQ(1u, settings.ports.portList.size());
  EXPECT_EQ(L"R&D", settings.ports.portList[0]->GetName());
  EXPECT_EQ(L"Driver", settings.ports.portList[0]->driverName);
  EXPECT_EQ(L"{77777777-7777-7777-7777-777777777777}", settings.ports.portList[0]->list.uid);
}

}  // namespace
