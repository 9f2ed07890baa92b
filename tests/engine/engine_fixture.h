#pragma once
// A machine of the test's own whose log goes to a file of that machine, and the error entries
// read back from it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/registry.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "support/temp_machine.h"

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { SetRegistryString(L"LogFile", WindowsPath("test.log")); }

  // The Windows form of a path inside the test's machine, as the program names files.
  std::wstring WindowsPath(const std::string& relative) const {
    return platform::ToWindowsPath(machine_.Path(relative));
  }

  // Every log entry's text after its date, time and build number, in order.
  std::vector<std::wstring> LoggedEntries() const {
    std::vector<std::wstring> entries;
    std::ifstream log(machine_.Path("test.log"), std::ios::binary);
    for (std::string line; std::getline(log, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "YYYY/MM/DD hh:mm BUILD text"
      if (line.size() < 22 || line[4] != '/' || line[13] != ':') continue;
      entries.push_back(platform::Utf8ToWide(line.substr(line.find(' ', 17) + 1)));
    }
    return entries;
  }

  // The text of every error entry, in order.
  std::vector<std::wstring> LoggedErrors() const {
    std::vector<std::wstring> errors;
    const std::wstring mark = L"[Error]";
    for (const auto& entry : LoggedEntries()) {
      if (entry.compare(0, mark.size(), mark) == 0) errors.push_back(entry.substr(mark.size()));
    }
    return errors;
  }

  TempMachine machine_;
};
