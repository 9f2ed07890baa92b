#include "platform/machine_setup.h"

#include <sys/stat.h>

#include "platform/files/machine_folder.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/store.h"

namespace platform {

namespace {

constexpr const char* kMachineSchema =
    "CREATE TABLE IF NOT EXISTS machine (name TEXT PRIMARY KEY, value TEXT NOT NULL)";
#define VELLORAN_TEXT(x) #x
#define VELLORAN_VERSION_TEXT(a, b, c, d) \
  VELLORAN_TEXT(a) "." VELLORAN_TEXT(b) "." VELLORAN_TEXT(c) "." VELLORAN_TEXT(d)
// Recorded with the mark of a made machine: the version that made it.
constexpr const char* kVersionText = VELLORAN_VERSION_TEXT(VELLORAN_VERSION_MAJOR, VELLORAN_VERSION_MINOR,
                                                           VELLORAN_VERSION_PATCH, VELLORAN_VERSION_BUILD);
// The pipe folder is made now, by the administrator who makes the machine: a folder that
// another account made first would be refused by every server of a pipe.
const char* const kFolders[] = {"", "pipe"};
constexpr mode_t kFolderMode = 0755;

bool IsMade(sqlite3* db) {
  Statement statement(db, "SELECT 1 FROM machine WHERE name = 'made'");
  return statement.Step();
}

}  // namespace

BOOL CreateMachine(const std::function<void()>& setUp) {
  for (const char* folder : kFolders) {
    if (!MakeFolder(MachinePath(folder), kFolderMode)) return 0;
  }
  bool existed = false;
  const bool stored = StoreCall([&](Store& store) {
    store.EnsureSchema(kMachineSchema);
    store.Write([&](sqlite3* db) {
      existed = IsMade(db);
      if (existed) return;
      setUp();
      Statement(db, "INSERT INTO machine (name, value) VALUES ('made', ?)").Bind(1, std::string(kVersionText)).Run();
    });
  });
  if (!stored) return 0;
  return existed ? Fail(ERROR_ALREADY_EXISTS, 0) : (SetLastError(ERROR_SUCCESS), 1);
}

BOOL MachineExists() {
  struct stat info {};
  if (stat(MachineStorePath().c_str(), &info) != 0) return Fail(ERROR_FILE_NOT_FOUND, 0);
  bool made = false;
  const bool read = StoreCall([&](Store& store) {
    store.EnsureSchema(kMachineSchema);
    store.Read([&](sqlite3* db) { made = IsMade(db); });
  });
  if (!read) return 0;
  return made ? 1 : Fail(ERROR_NOT_READY, 0);
}

}  // namespace platform
