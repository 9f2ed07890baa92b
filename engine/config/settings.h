#pragma once
// The configuration that the console and the service share: one file, read and written whole
// under the machine-wide mutex "Global\Velloran Config File". Nothing of it is held between
// commands: each command builds a Settings, loads it, changes it and saves it.
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "engine/config/ports.h"

class Settings : public SXP::IPersistObj {
 public:
  Settings() = default;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Reads the file that the registry value "ConfigFile" names.
  void Load();
  // Writes that file, then tells the service to reload (EventLoadConfig, set only after the
  // write has succeeded and released the mutex).
  void Save();
  // Reads a configuration or backup file, then converts legacy load-balanced groups. A file
  // that cannot be read, is not well-formed or whose root is not "Settings" throws "Cannot
  // read settings file"; what was read before the error is to be discarded.
  void Read(const std::wstring& path);
  // Replaces the file with this configuration. The file is written whole beside the old one
  // and renamed over it once on disk, so a failed write leaves the old file as it was.
  void Write(const std::wstring& path) const;
  // Sets every port's DriverName to the driver of the printer that bears its name.
  void FillDriverNames();
  // Turns the load-balanced ActionList groups among the ports' actions (not the ports' own
  // lists, not Before or After, not inside other kinds) into LoadBalancing actions with the
  // same UID and children.
  void ConvertLegacyActionLists();

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser&, SXP::IElement&) override {}

  Ports ports;
  // The element names of the actions of kinds this program does not know, as the last Read
  // found them (kept and written back, never run).
  std::vector<std::string> unknownActionKinds;
  // The faults of the file that the last Read survived, for the service to log.
  std::vector<std::wstring> readWarnings;
  // What the last Read noted that is no fault, for the service to log once per load.
  std::vector<std::wstring> readNotes;
};

// A configuration that cannot be read: the message is "Cannot read settings file" with its
// source, as the console shows it; the reason says where the reader stopped and why (line,
// column and what was wrong, or why the file could not be opened), for the service's log.
class SettingsReadError : public Exception {
 public:
  explicit SettingsReadError(std::wstring reason);
  const std::wstring& Reason() const { return reason_; }

 private:
  std::wstring reason_;
};

// The configuration file's path: the value "ConfigFile" of the product key, used as stored.
// Throws Win32Exception when the key or a fit value is missing.
std::wstring GetConfigFilePath();

// A newly loaded configuration. The service reloads with it on EventLoadConfig and keeps its
// last good configuration when it throws.
std::unique_ptr<Settings> LoadSettings();
