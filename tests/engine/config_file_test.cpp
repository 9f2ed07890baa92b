// The configuration document: its exact bytes, how it is read, the legacy conversion, and the
// files that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "config_fixture.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/config/settings.h"
#include "engine/sxp/tag.h"

namespace {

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

TEST_F(ConfigFile, ASavedConfigurationKeepsItsBytes) {
  WriteBytes(kCanonical);
  Settings settings;
  settings.Load();
  ASSERT_EQ(2u, settings.ports.portList.size());
  const auto& sales = *settings.ports.portList[1];
  EXPECT_EQ(L"Sales & \u00E9\U0001F600", sales.GetName());
  EXPECT_EQ(L"Generic / Text Only", sales.driverName);
  const auto failover = std::dynamic_pointer_cast<FailOver>(sales.list.actions.At(0));
  ASSERT_TRUE(failover);
  EXPECT_EQ(L"first\nsecond", failover->label);

  WriteBytes("");
  settings.Save();
  EXPECT_EQ(kCanonical, ReadBytes());
}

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
  WriteBytes(
      "<Settings><Ports><Port><ActionList><EnableLoadBalancing>True</EnableLoadBalancing>"
      "<Actions><Failover/></Actions><Actions><Failover/><Failover/></Actions></ActionList></Port>"
      "<Port/></Ports></Settings>");
  Settings settings;
  settings.Load();
  ASSERT_EQ(2u, settings.ports.portList.size());
  const auto& first = settings.ports.portList[0]->list;
  EXPECT_EQ(L"New Port", first.label);
  EXPECT_FALSE(first.enableLoadBalancing);
  EXPECT_EQ(38u, first.uid.size());
  EXPECT_EQ(2u, first.actions.Count());
  EXPECT_EQ(L"New Port", settings.ports.portList[1]->GetName());
  EXPECT_EQ(L"", settings.ports.portList[1]->driverName);
  EXPECT_NE(settings.ports.before.uid, settings.ports.after.uid);
}

TEST_F(ConfigFile, AnActionOfAnUnknownKindIsSkippedWhole) {
  WriteBytes(
      PortWithActions("<Failover><Label>A</Label></Failover>"
                      "<FromANewerVersion><Label>hijack</Label><Actions><Failover><Label>X</Label></Failover>"
                      "</Actions><Failover/></FromANewerVersion>"
                      "<Failover><Label>B</Label></Failover>"));
  Settings settings;
  settings.Load();
  ASSERT_EQ(1u, settings.ports.portList.size());
  const auto& list = settings.ports.portList[0]->list;
  EXPECT_EQ(L"P1", list.label);
  ASSERT_EQ(2u, list.actions.Count());
  EXPECT_EQ(L"A", list.actions.At(0)->GetDescription());
  EXPECT_EQ(L"B", list.actions.At(1)->GetDescription());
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
  EXPECT_EQ(L"{44444444-4444-4444-4444-444444444444}", group->uid);
  settings.Save();
  const std::string bytes = ReadBytes();
  EXPECT_NE(std::string::npos,
            bytes.find("\t\t\t\t\t<LoadBalancing>\r\n\t\t\t\t\t\t<UID>{44444444-4444-4444-4444-444444444444}</UID>\r\n"
                       "\t\t\t\t\t\t<Actions>\r\n\t\t\t\t\t\t\t<Failover>\r\n"))
      << bytes;
  EXPECT_EQ(std::string::npos, bytes.find("<Label>G</Label>"));

  // The port's own list keeps its flag and stays a list.
  WriteBytes(
      "<Settings><Ports><Port><ActionList><EnableLoadBalancing>true</EnableLoadBalancing></ActionList></Port>"
      "</Ports></Settings>");
  Settings own;
  own.Load();
  EXPECT_TRUE(own.ports.portList[0]->list.enableLoadBalancing);
}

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

  SetRegistryString(L"ConfigFile", WindowsPath("missing.xml"));
  Settings settings;
  EXPECT_THROW(settings.Load(), Exception);
  EXPECT_FALSE(std::ifstream(machine_.Path("missing.xml")).good());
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
