#include "platform/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/temp_machine.h"

using namespace platform;

namespace {

long long FileSize(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

}  // namespace

// Commits that make the store's log long have it written back into the store by the store's own
// thread (no commit waits for that), after which the next commit starts the log again, cut back
// to its limit: the log never grows without bound.
TEST(StoreTest, ALongLogIsWrittenBackAsideAndThenCutBack) {
  const TempMachine machine;
  const auto store = Store::ForMachine();
  ASSERT_TRUE(store);
  store->EnsureSchema("CREATE TABLE IF NOT EXISTS filler (data BLOB NOT NULL)");
  const std::vector<unsigned char> data(4000, 'x');
  const auto commit = [&](const std::vector<unsigned char>& row) {
    store->Write([&](sqlite3* db) { Statement(db, "INSERT INTO filler (data) VALUES (?)").Bind(1, row).Run(); });
  };
  for (int row = 0; row < 1500; ++row) commit(data);
  const std::string log = MachineStorePath() + "-wal";
  constexpr long long kLimit = 1048576;
  EXPECT_GT(FileSize(log), 2 * kLimit) << "the rows went to the log first";
  for (int look = 0; look < 1000 && FileSize(log) > kLimit; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    commit({'y'});
  }
  EXPECT_LE(FileSize(log), kLimit);

  int rows = 0;
  store->Read([&](sqlite3* db) {
    Statement count(db, "SELECT COUNT(*) FROM filler");
    if (count.Step()) rows = static_cast<int>(count.Int(0));
  });
  EXPECT_GE(rows, 1501);
}

// A schema is made once per store, not once per process: a process that finds it made (here the
// store closed and opened again) runs none of its statements, which would fail if run again; a
// schema whose text or added columns changed is made anew.
TEST(StoreTest, ASchemaMadeOnceIsNotMadeAgainByTheNextProcess) {
  const TempMachine machine;
  const auto store = Store::ForMachine();
  ASSERT_TRUE(store);
  constexpr const char* kOnce = "CREATE TABLE made_once (x INTEGER)";
  store->EnsureSchema(kOnce);
  store->Close();
  EXPECT_NO_THROW(store->EnsureSchema(kOnce));
  store->Close();
  EXPECT_THROW(store->EnsureSchema(kOnce, {{"made_once", "y", "INTEGER NOT NULL DEFAULT 0"}}), StoreError)
      << "a schema that adds a column is another schema, run again";
  EXPECT_NO_THROW(store->EnsureSchema("CREATE TABLE IF NOT EXISTS made_once (x INTEGER)",
                                      {{"made_once", "y", "INTEGER NOT NULL DEFAULT 0"}}));
}
