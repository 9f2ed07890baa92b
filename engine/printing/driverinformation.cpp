/*
 * Finds drivers.json beside the running program, reads its bytes once when the object is built and
 * parses them with ReadJSON. A file that cannot be read is not thrown at once: the reason is kept
 * in unread_, and the first FindDriver call throws it. Each flag query goes through FindDriver,
 * which requires a JSON object at the root and for the driver's member, and then reads one boolean
 * member of that object.
 */
#include "engine/printing/driverinformation.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/exception.h"
#include "base/stringtools.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/shell/module.h"

namespace {
constexpr wchar_t kSource[] = L"driverinformation.cpp";

// The file's bytes; none when it cannot be opened.
std::optional<std::string> ReadBytes(const std::wstring& path, bool& missing) {
  std::string posixPath;
  // A Windows path that MapPath cannot turn into a POSIX path counts as missing, not as
  // unreadable.
  missing = !platform::MapPath(path, posixPath);
  if (missing) return std::nullopt;
  std::ifstream file(posixPath, std::ios::binary);
  if (!file.is_open()) {
    std::error_code error;
    // Existence picks the message: a file that exists but will not open is "cannot be read". The
    // error_code overload returns false on error, so a failed check also counts as missing.
    missing = !std::filesystem::exists(posixPath, error);
    return std::nullopt;
  }
  std::ostringstream bytes;
  // Copies the whole file through its stream buffer, in binary mode, so line endings are kept as
  // stored.
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace

std::wstring GetDriverInformationPath() {
  std::wstring path;
  if (platform::GetModuleFileNameW(nullptr, path) == 0) throw Win32Exception(32, kSource);
  // The cut is at the last backslash, e.g. "C:\prog\app.exe" gives "C:\prog\drivers.json".
  const auto slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) {
    throw Exception(L"Unable to locate driver information file.", 40, kSource);
  }
  return path.substr(0, slash) + L"\\drivers.json";
}

DriverInformation::DriverInformation() : DriverInformation(GetDriverInformationPath()) {}

DriverInformation::DriverInformation(const std::wstring& path) : path_(path) {
  bool missing = false;
  const std::optional<std::string> bytes = ReadBytes(path, missing);
  if (bytes) {
    // A malformed file throws std::runtime_error out of the constructor. Empty bytes give a
    // JSONNull, which fails the root-object check at the first lookup.
    root_ = ReadJSON(*bytes);
  } else {
    unread_ = missing ? L" is missing." : L" cannot be read.";
  }
}

std::shared_ptr<JSONObject> DriverInformation::FindDriver(const std::wstring& driverName) const {
  if (!unread_.empty()) throw Exception((L"The driver list file " + path_ + unread_).c_str(), 52, kSource);
  const auto root = std::dynamic_pointer_cast<JSONObject>(root_);
  if (!root) throw Exception(L"Error in format of drivers.json, root must be JSONObject.");
  // Member names are bytes as the file holds them, so the wide driver name is converted to the
  // ANSI code page before the lookup.
  const auto member = root->Find(ToNarrow(driverName, platform::CP_ACP));
  if (!member) return nullptr;
  auto driver = std::dynamic_pointer_cast<JSONObject>(member);
  if (!driver) throw Exception(L"Driver information must be a JSON object in drivers.json.");
  return driver;
}

bool DriverInformation::Flag(const std::wstring& driverName, const char* flag) const {
  const auto driver = FindDriver(driverName);
  if (!driver) return false;
  const auto value = driver->Find(flag);
  if (!value) return false;
  const auto boolean = std::dynamic_pointer_cast<JSONBoolean>(value);
  // Another kind of value is a mistake in the file, not an answer.
  if (!boolean) {
    throw Exception(L"Driver information flag " + platform::Utf8ToWide(flag) +
                    L" must be true or false in drivers.json.");
  }
  return boolean->Value();
}

bool DriverInformation::IsPDF(const std::wstring& driverName) const { return Flag(driverName, "IsPDF"); }

bool DriverInformation::IsText(const std::wstring& driverName) const { return Flag(driverName, "IsText"); }

bool DriverInformation::IsXPS(const std::wstring& driverName) const { return Flag(driverName, "IsXPS"); }

bool DriverInformation::RequiresUI(const std::wstring& driverName) const { return Flag(driverName, "RequiresUI"); }
