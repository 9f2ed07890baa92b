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

  // The text of every error entry, in order.
  std::vector<std::wstring> LoggedErrors() const {
    std::vector<std::wstring> errors;
    std::ifstream log(machine_.Path("test.log"), std::ios::binary);
    const std::string mark = "[Error]";
    for (std::string line; std::getline(log, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto at = line.find(mark);
      if (at != std::string::npos) errors.push_back(platform::Utf8ToWide(line.substr(at + mark.size())));
    }
    return errors;
  }

  TempMachine machine_;
};
