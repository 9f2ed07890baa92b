/*
 * Loads and saves the configuration file shared by the console and the service. The path comes
 * from the registry on each call. Read maps the path and reads the bytes while holding the
 * machine-wide mutex, then parses them after releasing it. Only a successful parse records the
 * warnings, notes and unknown action kinds, and then the legacy groups are converted. Write builds
 * the document first and replaces the file while holding the mutex. Save then sets
 * EventLoadConfig. BeginElement passes the "Ports" element to ports.
 */
#include "engine/config/settings.h"

#include "base/event.h"
#include "base/exception.h"
#include "base/mutex.h"
#include "base/registry.h"
#include "engine/actions/runas.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"
#include "platform/codepage.h"
#include "platform/files/file_system.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace {
constexpr wchar_t kSource[] = L"settings.cpp";

const Tag kSettingsTag("Settings");
const Tag kPortsTag("Ports");

constexpr const wchar_t* kConfigFileMutex = L"Global\\Velloran Config File";

}  // namespace

std::wstring GetConfigFilePath() {
  // Only read, never created.
  RegistryKey key;
  // A nonzero result from Open is the error code that is thrown.
  if (const platform::LONG result = key.Open(kProductKeyPath, platform::KEY_READ))
    throw Win32Exception(static_cast<platform::DWORD>(result), 113, kSource);
  std::wstring path;
  const platform::LONG result = ReadRegistryString(key.Get(), L"ConfigFile", path);
  if (result != 0) throw Win32Exception(static_cast<platform::DWORD>(result), 122, kSource);
  return path;
}

void Settings::Load() { Read(GetConfigFilePath()); }

void Settings::Save() {
  Write(GetConfigFilePath());
  // Reached only when Write returned, so a failed save never signals a reload.
  EventLoadConfig().Set();
}

SettingsReadError::SettingsReadError(std::wstring reason)
    : Exception(L"Cannot read settings file", 62, kSource), reason_(std::move(reason)) {}

namespace {

// The file, where the reader stopped in it, and why.
std::wstring ParseFailure(const std::wstring& path, const SXP::CParser& parser) {
  std::wstring reason = path + L": ";
  if (parser.ErrorLine() >= 0) {
    reason +=
        L"line " + std::to_wstring(parser.ErrorLine()) + L", column " + std::to_wstring(parser.ErrorColumn()) + L": ";
  }
  return reason + platform::Utf8ToWide(parser.ErrorText());
}

}  // namespace

void Settings::Read(const std::wstring& path) {
  std::string file;
  if (!platform::MapPath(path, file))
    throw SettingsReadError(path + L": " + GetSystemErrorText(platform::GetLastError()));
  SXP::CParser parser(*this);
  std::string document;
  bool read;
  {
    // Other processes wait for the file only while it is read, not while it is parsed.
    Mutex mutex(kConfigFileMutex);
    const MutexLock hold(mutex);
    read = parser.ReadDocument(file, document);
  }
  int parsed = SXP::ParseResult::kOk;
  try {
    // When reading failed, parsed keeps kOk, and the !read test below throws with the parser's
    // error.
    parsed = read ? parser.ParseDocument(document) : parsed;
  } catch (const UnreadableRunAsPassword&) {
    // A password that cannot be read becomes a read error that names the list being read at that
    // moment.
    throw SettingsReadError(L"the Run As action of " + ports.ListBeingRead() + L" has a password that cannot be read");
  }
  if (!read || parsed != SXP::ParseResult::kOk) throw SettingsReadError(ParseFailure(path, parser));
  // These are filled only after a successful parse. The conversion comes last, so it sees every
  // action that was read.
  unknownActionKinds = parser.KeptElementNames();
  readWarnings = parser.Warnings();
  readNotes = parser.Notes();
  ConvertLegacyActionLists();
}

void Settings::Write(const std::wstring& path) const {
  // Each thread builds its documents in one buffer, which keeps its memory for the next save.
  thread_local std::string document;
  // clear keeps the buffer's capacity for the next save on this thread.
  document.clear();
  SXP::COutStream stream(document);
  stream.WriteDeclaration();
  stream.WriteObject(*this, {});
  // The document is complete before the mutex is taken, so other processes wait only for the
  // file's replacement.
  Mutex mutex(kConfigFileMutex);
  const MutexLock hold(mutex);
  // Never left half-written: a failed save keeps the old file whole.
  if (!platform::ReplaceFileContents(path, stream.Bytes())) throw Win32Exception(90, kSource);
}

void Settings::FillDriverNames() {
  // Overwrites every port's driverName, including any name that was read from the file.
  for (const auto& port : ports.portList) port->driverName = port->GetDriverName();
}

const Tag& Settings::GetClassTag() const { return kSettingsTag; }

void Settings::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kSettingsTag, attributes);
  stream.WriteObject(ports, attributes);
  stream.CloseTag(kSettingsTag);
}

void Settings::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  // Any other element under Settings pushes no handler.
  if (element.IsA(kPortsTag)) parser.PushHandler(ports);
}

std::unique_ptr<Settings> LoadSettings() {
  auto settings = std::make_unique<Settings>();
  settings->Load();
  return settings;
}
