// Where the configuration lives, how a save replaces it, and the lock and event it shares with
// the service.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "base/mutex.h"
#include "config_fixture.h"
#include "engine/config/settings.h"
#include "platform/unique_fd.h"
#include "support/child_process.h"

namespace {

// Adds the checks these save tests share: whether a reload was signalled, which stray files lie
// beside the configuration, and how to make a named port.
class ConfigSave : public ConfigTest {
 protected:
  // Polls the event with a zero timeout, so it only reports whether the event is already signalled
  // and never blocks.
  static bool ReloadAsked(EventLoadConfig& event) { return event.Wait(0) == platform::WAIT_OBJECT_0; }

  // Files that a save may have left beside the configuration.
  std::vector<std::string> OtherFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Root())) {
      const std::string name = entry.path().filename().string();
      // Only the root's top level is scanned. The configuration, the log and any name starting
      // with "store" (rfind at position 0 tests the prefix) belong there, so anything else, such
      // as a temporary file left by a save, is reported.
      if (entry.is_regular_file() && name != "config.xml" && name != "test.log" && name.rfind("store", 0) != 0)
        names.push_back(name);
    }
    return names;
  }

  // A named-pipe virtual printer with only its name set is enough for AddOrReplacePort and for
  // reading the name back after a load.
  static Ports::Port NewPort(const std::wstring& name) {
    auto port = std::make_shared<NamedPipeVirtualPrinter>();
    port->SetName(name);
    return port;
  }
};

TEST_F(ConfigSave, TheConfigurationFileIsNamedByTheRegistry) {
  // The registry value comes back as written, with its environment variable unexpanded, and a
  // 259-character value still passes.
  SetRegistryString(L"ConfigFile", L"%ProgramData%\\config.xml");
  EXPECT_EQ(L"%ProgramData%\\config.xml", GetConfigFilePath());
  SetRegistryString(L"ConfigFile", std::wstring(259, L'x'));
  EXPECT_EQ(259u, GetConfigFilePath().size());

  // Each case breaks the registry value in one way and gives the error code and source line that
  // the thrown Win32Exception must carry.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    platform::DWORD code;
    unsigned line;
  };
  const std::vector<Case> cases = {
      {"missing", [] { DeleteRegistryValue(L"ConfigFile"); }, 2, 122},
      {"too long", [] { SetRegistryString(L"ConfigFile", std::wstring(260, L'x')); }, 234, 122},
      {"a number", [] { SetRegistryDword(L"ConfigFile", 1); }, 13, 122},
  };
  for (const auto& c : cases) {
    c.prepare();
    try {
      GetConfigFilePath();
      ADD_FAILURE() << c.what;
    } catch (const Win32Exception& e) {
      EXPECT_EQ(c.code, e.GetErrorCode()) << c.what;
      EXPECT_EQ(Win32Exception::BuildMessage(c.code, c.line, L"settings.cpp"), e.GetMessage()) << c.what;
    }
  }

  // With a fresh TempMachine, the product key itself is absent, so the lookup fails at a different
  // source line from the missing-value case.
  const TempMachine bare;
  try {
    GetConfigFilePath();
    ADD_FAILURE() << "a machine without the product key has no configuration file";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(Win32Exception::BuildMessage(2, 113, L"settings.cpp"), e.GetMessage());
  }
}

TEST_F(ConfigSave, ASaveReplacesTheFileAndAsksTheServiceToReload) {
  // The event is opened before either save so that a signal from either one is seen.
  EventLoadConfig reload;
  Settings settings;
  settings.ports.AddOrReplacePort(NewPort(L"Sales"));
  // Write to an explicit path lays down the starting file without signalling, unlike Save.
  settings.Write(WindowsPath("config.xml"));
  EXPECT_FALSE(ReloadAsked(reload)) << "a backup is written without asking for a reload";
  // A non-default mode lets the test tell whether the save keeps the file's permissions.
  std::filesystem::permissions(machine_.Path("config.xml"), std::filesystem::perms(0640));

  Settings loaded;
  loaded.Load();
  loaded.ports.AddOrReplacePort(NewPort(L"Stock"));
  loaded.Save();
  EXPECT_TRUE(ReloadAsked(reload));
  EXPECT_TRUE(OtherFiles().empty());
  EXPECT_EQ(std::filesystem::perms(0640),
            std::filesystem::status(machine_.Path("config.xml")).permissions() & std::filesystem::perms::mask);

  Settings again;
  again.Load();
  ASSERT_EQ(2u, again.ports.portList.size());
  EXPECT_EQ(L"Stock", again.ports.portList[1]->GetName());
}

TEST_F(ConfigSave, AFailedSaveKeepsTheOldFileAndAsksForNothing) {
  Settings settings;
  settings.ports.AddOrReplacePort(NewPort(L"Sales"));
  settings.Save();
  const std::string old = ReadBytes();
  EventLoadConfig reload;
  // Reset clears the signal from the first save, so only the failing save could set it again.
  reload.Reset();
  // Fifty more ports make the new document outgrow the size limit set below.
  for (int i = 0; i < 50; ++i) settings.ports.AddOrReplacePort(NewPort(L"Port " + std::to_wstring(i)));

  // The disk fills half-way through the new file.
  rlimit previous{};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it makes
  // the write return an error instead, which Save must report as a Win32Exception.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // The limit is the old size plus 100 bytes.
  small.rlim_cur = old.size() + 100;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  EXPECT_THROW(settings.Save(), Win32Exception);
  // The limit and handler are restored before the checks, so nothing later runs under them.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  // The old bytes must be intact with no leftover file, so the failed save must not have touched
  // the configuration in place.
  EXPECT_EQ(old, ReadBytes());
  EXPECT_FALSE(ReloadAsked(reload));
  EXPECT_TRUE(OtherFiles().empty());

  // A folder that does not exist.
  SetRegistryString(L"ConfigFile", WindowsPath("missing/config.xml"));
  // The registry now names a folder that does not exist, so the save must fail and again ask for
  // no reload.
  try {
    settings.Save();
    ADD_FAILURE() << "a save into a missing folder must fail";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(platform::ERROR_PATH_NOT_FOUND, e.GetErrorCode());
  }
  EXPECT_FALSE(ReloadAsked(reload));
}

TEST_F(ConfigSave, LoadAndSaveWaitForAnotherProgramHoldingTheFile) {
  Settings settings;
  settings.ports.AddOrReplacePort(NewPort(L"Sales"));
  settings.Save();

  // The held pipe tells this process that the child owns the mutex; the release pipe tells the
  // child to let go.
  platform::FdPipe held;
  platform::FdPipe release;
  ASSERT_TRUE(platform::MakePipe(held, 0));
  ASSERT_TRUE(platform::MakePipe(release, 0));
  // The child stands for another program holding the named mutex that guards the file; its exit
  // code is 0 only if both pipe operations succeed.
  const pid_t child = ForkChild([&] {
    Mutex mutex(L"Global\\Velloran Config File");
    const MutexLock hold(mutex);
    char byte = 'h';
    if (write(held.write.Get(), &byte, 1) != 1) return 1;
    return read(release.read.Get(), &byte, 1) == 1 ? 0 : 2;
  });
  char byte = 0;
  // This blocks until the child holds the mutex, so the load below surely starts while the file is
  // held.
  ASSERT_EQ(1, read(held.read.Get(), &byte, 1));

  // Load and Save run on another thread so this one can watch them wait.
  auto load = std::async(std::launch::async, [] {
    Settings loaded;
    loaded.Load();
    loaded.Save();
    return loaded.ports.portList.size();
  });
  EXPECT_EQ(std::future_status::timeout, load.wait_for(std::chrono::milliseconds(100)))
      << "the load went ahead while another program held the file";
  // Releasing the child lets it drop the mutex. The load then finishes with the single port saved
  // earlier.
  ASSERT_EQ(1, write(release.write.Get(), &byte, 1));
  EXPECT_EQ(1u, load.get());
  EXPECT_EQ(0, WaitChild(child));
}

}  // namespace
