#pragma once
// A machine whose configuration file is "config.xml" in the test's machine, with helpers for
// the file's bytes.
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/registry.h"
#include "engine_fixture.h"
#include "platform/crypto/machine_key.h"
#include "support/whole_file.h"

class ConfigTest : public EngineTest {
 protected:
  // The machine's key protects the passwords of the configuration, as on a machine that init made.
  ConfigTest() {
    SetRegistryString(L"ConfigFile", WindowsPath("config.xml"));
    EXPECT_TRUE(platform::MakeMachineKey());
  }

  void WriteBytes(const std::string& bytes, const std::string& name = "config.xml") const {
    std::ofstream(machine_.Path(name), std::ios::binary) << bytes;
  }

  std::string ReadBytes(const std::string& name = "config.xml") const { return ReadWholeFile(machine_.Path(name)); }
};

// A document as the writer lays it out: one element or leaf per line, indented by tabs, every
// line ended by CR LF, after the XML declaration.
inline std::string Document(std::initializer_list<std::pair<int, const char*>> lines) {
  std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  for (const auto& [depth, text] : lines) bytes += std::string(static_cast<std::size_t>(depth), '\t') + text + "\r\n";
  return bytes;
}

// A configuration whose only content is the given actions of one port "P1", written without
// layout.
inline std::string PortWithActions(const std::string& actions, const std::string& beforeActions = "") {
  return "<Settings><Ports><Before><ActionList><Label>Before Actions</Label><Actions>" + beforeActions +
         "</Actions></ActionList></Before><Port><DriverName/><ActionList><Label>P1</Label><Actions>" + actions +
         "</Actions></ActionList></Port></Ports></Settings>";
}
