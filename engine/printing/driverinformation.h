#pragma once
// The driver list file "drivers.json" beside the program: for each printer driver, by name,
// the flags that change what the system does with it. Each object reads the file anew.
#include <memory>
#include <string>

#include "engine/printing/json.h"

// "<the program's folder>\drivers.json".
std::wstring GetDriverInformationPath();

class DriverInformation {
 public:
  // Reads the file beside the program (or at the given Windows path). A file that is missing or
  // cannot be opened throws at the first lookup, saying so; an empty one reads as no JSON object;
  // a malformed one throws std::runtime_error with the reader's message.
  DriverInformation();
  explicit DriverInformation(const std::wstring& path);

  // The driver's flag. Missing flags and drivers without a member read as false. Throws
  // Exception when the file is missing or cannot be opened, when it is no JSON object, when the
  // driver's member is no object, or when the flag is no JSON boolean.
  bool IsPDF(const std::wstring& driverName) const;
  bool IsText(const std::wstring& driverName) const;
  bool IsXPS(const std::wstring& driverName) const;
  bool RequiresUI(const std::wstring& driverName) const;

 private:
  std::shared_ptr<JSONObject> FindDriver(const std::wstring& driverName) const;
  bool Flag(const std::wstring& driverName, const char* flag) const;

  std::wstring path_;
  // Why the file was not read (" is missing."), empty when it was.
  std::wstring unread_;
  std::shared_ptr<JSONType> root_;
};
