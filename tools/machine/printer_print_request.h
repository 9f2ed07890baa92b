#pragma once
// What `print` is asked to do: the file, the printer, and the job as an application would
// describe it (document name, who printed it and from where, data type, pages, settings).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/spooler/records.h"

namespace machine_tool {

struct PrintRequest {
  std::string printer;
  std::string file;
  std::wstring document;  // the file's name as given, unless named
  std::wstring datatype = L"RAW";
  platform::DWORD pages = 1;
  // Who printed the job and from which machine ("\\NAME"), when not the caller and this machine.
  std::optional<std::wstring> user;
  std::optional<std::wstring> machine;
  // Printing settings that replace the printer's defaults.
  std::optional<std::int16_t> copies;
  std::optional<std::int16_t> duplex;
  std::optional<std::int16_t> orientation;
  bool color = false;

  bool RestatesSubmitter() const { return user || machine; }
  bool ChangesJob() const { return RestatesSubmitter() || copies || duplex || orientation || color; }
  // The job's record with the names and settings asked for.
  void ApplyTo(platform::JOB_INFO_2W& job) const;
};

// Throws ToolError (exit code 2) for words that do not fit the verb.
PrintRequest ParsePrintRequest(const std::vector<std::string>& args);

}  // namespace machine_tool
