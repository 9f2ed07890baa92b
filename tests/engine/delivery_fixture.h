#pragma once
// A machine of the test's own with a job whose print file holds known bytes, and the files of
// that machine read back by their Windows names.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "probe_action.h"
#include "support/whole_file.h"

class DeliveryTest : public EngineTest {
 protected:
  DeliveryTest() {
    std::filesystem::create_directories(machine_.Path("spool"));
    WriteFile("spool/job.prn", kPrintData);
    job_->PutPrintFilePath(WindowsPath("spool/job.prn"));
    job_->PutSerialNumber(42);
    job_->PutDocument(L"Report");
  }

  void WriteFile(const std::string& relative, const std::string& content) const {
    std::ofstream(machine_.Path(relative), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& relative) const {
    return ReadWholeFile(machine_.Path(relative), "<missing>");
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(machine_.Path(relative)); }

  // The lines of the log that hold the text.
  std::size_t LogLinesWith(const std::wstring& text) const {
    std::ifstream log(machine_.Path("test.log"), std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      count += platform::Utf8ToWide(line).find(text) != std::wstring::npos;
    }
    return count;
  }

  static constexpr const char* kPrintData = "%!PS print data\r\n\x01\x02";
  JobPtr job_ = NewJob();
};
