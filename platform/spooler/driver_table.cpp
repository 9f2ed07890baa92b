/*
 * Stores printer driver records in the spool_drivers table and reads them back as DRIVER_INFO_3W
 * values. Both reads share the kSelect column list, and ReadRow maps those columns by position, so
 * the two must stay in step. The dependent file list has no column of its own: JoinLines packs it
 * into one newline-separated text, and SplitLines unpacks it on reading. StoreDriver fills an
 * empty environment and an empty default datatype before inserting, and it leaves duplicate checks
 * to its caller.
 */
#include "platform/spooler/driver_table.h"

#include "platform/spooler/spooler_store.h"
#include "platform/store.h"

namespace platform::spooler {

namespace {

// The trailing space lets callers append a WHERE or ORDER BY clause. The column order here is the
// index order ReadRow uses: 0 is version and 9 is default_datatype.
constexpr const char* kSelect =
    "SELECT version, name, environment, driver_path, data_file, config_file, help_file, dependent_files, "
    "monitor_name, default_datatype FROM spool_drivers ";

// Dependent files are kept one a line; a file name holds no line break.
std::string JoinLines(const std::vector<std::wstring>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += '\n';
    text += Narrow(name);
  }
  return text;
}

// Empty text gives an empty list. A trailing newline adds no empty entry, because the loop stops
// once start reaches the end: "a.dll\nb.dll\n" gives {"a.dll", "b.dll"}.
std::vector<std::wstring> SplitLines(const std::string& text) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    names.push_back(Wide(text.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

// The column indexes follow kSelect, and column 7 holds the newline-joined dependent files.
DRIVER_INFO_3W ReadRow(const Statement& row) {
  DRIVER_INFO_3W driver;
  driver.cVersion = static_cast<DWORD>(row.Int(0));
  driver.pName = Wide(row.Text(1));
  driver.pEnvironment = Wide(row.Text(2));
  driver.pDriverPath = Wide(row.Text(3));
  driver.pDataFile = Wide(row.Text(4));
  driver.pConfigFile = Wide(row.Text(5));
  driver.pHelpFile = Wide(row.Text(6));
  driver.pDependentFiles = SplitLines(row.Text(7));
  driver.pMonitorName = Wide(row.Text(8));
  driver.pDefaultDataType = Wide(row.Text(9));
  return driver;
}

}  // namespace

std::vector<DRIVER_INFO_3W> AllDrivers(sqlite3* db) {
  // Rows come back in id order.
  Statement query(db, (std::string(kSelect) + "ORDER BY id").c_str());
  std::vector<DRIVER_INFO_3W> drivers;
  while (query.Step()) drivers.push_back(ReadRow(query));
  return drivers;
}

std::optional<DRIVER_INFO_3W> FindDriver(sqlite3* db, const std::wstring& name) {
  // Only the first matching row is read, and no match gives std::nullopt.
  Statement query(db, (std::string(kSelect) + "WHERE name = ?1").c_str());
  query.Bind(1, Narrow(name));
  if (!query.Step()) return std::nullopt;
  return ReadRow(query);
}

void StoreDriver(sqlite3* db, const DRIVER_INFO_3W& driver) {
  Statement store(db,
                  "INSERT INTO spool_drivers(name, version, environment, driver_path, data_file, config_file, "
                  "help_file, dependent_files, monitor_name, default_datatype) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  // An empty environment is stored as kDriverEnvironment and an empty default datatype as "RAW",
  // so a read never returns either as empty after this insert.
  store.Bind(1, Narrow(driver.pName))
      .Bind(2, static_cast<std::int64_t>(driver.cVersion))
      .Bind(3, Narrow(driver.pEnvironment.empty() ? std::wstring(kDriverEnvironment) : driver.pEnvironment))
      .Bind(4, Narrow(driver.pDriverPath))
      .Bind(5, Narrow(driver.pDataFile))
      .Bind(6, Narrow(driver.pConfigFile))
      .Bind(7, Narrow(driver.pHelpFile))
      .Bind(8, JoinLines(driver.pDependentFiles))
      .Bind(9, Narrow(driver.pMonitorName))
      .Bind(10, Narrow(driver.pDefaultDataType.empty() ? std::wstring(L"RAW") : driver.pDefaultDataType))
      .Run();
}

}  // namespace platform::spooler
