/*
 * Reads and writes rows of spool_ports and finds out whether any printer's port list names a port.
 * Each function runs its statements directly on the caller's open database, so the transaction
 * belongs to the caller.
 */
#include "platform/spooler/port_table.h"

#include "platform/spooler/names.h"
#include "platform/spooler/spooler_store.h"
#include "platform/store.h"

namespace platform::spooler {

std::vector<PORT_INFO_2W> AllPorts(sqlite3* db) {
  Statement query(db, "SELECT name, monitor, description FROM spool_ports ORDER BY id");
  std::vector<PORT_INFO_2W> ports;
  while (query.Step()) {
    PORT_INFO_2W port;
    port.pPortName = Wide(query.Text(0));
    port.pMonitorName = Wide(query.Text(1));
    port.pDescription = Wide(query.Text(2));
    // Every port is reported as both readable and writable, whatever its row holds.
    port.fPortType = PORT_TYPE_WRITE | PORT_TYPE_READ;
    ports.push_back(std::move(port));
  }
  return ports;
}

bool PortExists(sqlite3* db, const std::wstring& name) {
  Statement query(db, "SELECT 1 FROM spool_ports WHERE name = ?1");
  // Compares the name exactly in SQL, unlike IsPortInUse, which ignores ASCII case.
  query.Bind(1, Narrow(name));
  return query.Step();
}

void InsertPort(sqlite3* db, const std::wstring& name) {
  Statement insert(db, "INSERT INTO spool_ports(name, monitor, description) VALUES(?1, ?2, ?3)");
  // Every inserted port gets kLocalMonitor as its monitor and kLocalPortMonitor as its
  // description.
  insert.Bind(1, Narrow(name)).Bind(2, Narrow(kLocalMonitor)).Bind(3, Narrow(kLocalPortMonitor)).Run();
}

void DeletePortRow(sqlite3* db, const std::wstring& name) {
  Statement remove(db, "DELETE FROM spool_ports WHERE name = ?1");
  remove.Bind(1, Narrow(name)).Run();
}

bool IsPortInUse(sqlite3* db, const std::wstring& name) {
  // Reads every printer's port column, so the cost grows with the number of printers. Splitting at
  // commas finds "LPT2" inside a pool "LPT1,LPT2".
  Statement query(db, "SELECT port FROM spool_printers");
  while (query.Step()) {
    for (const auto& port : SplitPortList(Wide(query.Text(0)))) {
      if (SameName(port, name)) return true;
    }
  }
  return false;
}

}  // namespace platform::spooler
