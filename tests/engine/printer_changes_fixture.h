#pragma once
// A machine with a driver, an empty configuration file and counted pauses, for tests of the
// printer changes; with a picture of the machine's spooler and configuration to compare
// before and after a change.
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <fstream>

#include "base/registry.h"
#include "engine/actions/actionlist.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/settings_change.h"
#include "engine/config/settings.h"
#include "platform/spooler/spooler.h"
#include "printing_fixture.h"
#include "support/whole_file.h"

// What a printer change can touch.
struct MachineState {
  std::vector<std::wstring> printers;  // name, port and driver of each
  std::vector<std::wstring> ports;
  std::string configuration;
};

class ProgressRecord : public IChangeProgress {
 public:
  void Update(int percent, const std::wstring& message) override {
    updates.push_back(std::to_wstring(percent) + (message.empty() ? L"" : L" " + message));
  }
  std::vector<std::wstring> updates;
};

class PrinterChangesTest : public PrintingTest {
 public:
  void WriteConfiguration(const std::string& bytes) const {
    std::ofstream(machine_.Path("config.xml"), std::ios::binary) << bytes;
  }

 protected:
  PrinterChangesTest() {
    SetRegistryString(L"ConfigFile", WindowsPath("config.xml"));
    Settings().Write(WindowsPath("config.xml"));
  }

  // Two groups of actions, told apart by their labels.
  static Actions TwoActions(const std::wstring& first = L"first", const std::wstring& second = L"second") {
    Actions actions;
    for (const auto& label : {first, second}) {
      auto group = std::make_shared<ActionList>();
      group->SetLabel(label);
      actions.Add(group);
    }
    return actions;
  }

  static std::vector<std::wstring> Labels(const Actions& actions) {
    std::vector<std::wstring> labels;
    for (const auto& child : actions.children) labels.push_back(child->GetDescription());
    return labels;
  }

  // A virtual printer as the console makes it: its record with the actions, its pipe port and
  // the printer on that port.
  static void AddVirtualPrinter(const std::wstring& name, const Actions& actions) {
    ChangeSettings([&](Ports& ports) {
      auto record = std::make_shared<NamedPipeVirtualPrinter>();
      record->SetName(name);
      record->list.actions.children = actions.children;
      ports.AddOrReplacePort(record);
    });
    AddPort(PipePortName(name));
    AddPrinter(name, PipePortName(name));
  }

  static std::vector<std::wstring> RecordNames() {
    Settings settings;
    settings.Load();
    std::vector<std::wstring> names;
    for (const auto& port : settings.ports.portList) names.push_back(port->GetName());
    return names;
  }

  static std::shared_ptr<NamedPipeVirtualPrinter> Record(const std::wstring& name) {
    Settings settings;
    settings.Load();
    return settings.ports.FindPort(PipePortName(name));
  }

  static std::vector<std::wstring> PortNames() {
    std::vector<platform::PORT_INFO_1W> ports;
    EXPECT_TRUE(platform::EnumPortsW(nullptr, ports));
    std::vector<std::wstring> names;
    for (const auto& port : ports) names.push_back(port.pName);
    return names;
  }

  static platform::PRINTER_INFO_2W PrinterInfo(const std::wstring& name) {
    std::vector<platform::PRINTER_INFO_2W> printers;
    EXPECT_TRUE(platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers));
    for (const auto& printer : printers) {
      if (printer.pPrinterName == name) return printer;
    }
    ADD_FAILURE() << "no printer " << platform::WideToUtf8(name);
    return {};
  }

  MachineState State() const {
    MachineState state;
    std::vector<platform::PRINTER_INFO_2W> printers;
    EXPECT_TRUE(platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers));
    for (const auto& printer : printers) {
      state.printers.push_back(printer.pPrinterName + L" on " + printer.pPortName + L" with " + printer.pDriverName);
    }
    // The spooler lists ports in the order they were added, so a port added back comes last.
    state.ports = PortNames();
    std::sort(state.ports.begin(), state.ports.end());
    state.configuration = ReadConfiguration();
    return state;
  }

  std::string ReadConfiguration() const { return ReadWholeFile(machine_.Path("config.xml")); }

  static void ExpectSameState(const MachineState& before, const MachineState& after, const char* what) {
    EXPECT_EQ(after.printers, before.printers) << what;
    EXPECT_EQ(after.ports, before.ports) << what;
    EXPECT_EQ(after.configuration, before.configuration) << what;
  }
};
