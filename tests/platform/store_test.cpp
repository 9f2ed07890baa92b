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
