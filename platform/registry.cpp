/*
 * Implements the Reg calls over two SQLite tables of the store. There is one row per key path and
 * one per value, each keyed by its ASCII-lowercased UTF-8 form and keeping its first spelling. A
 * key handle is a registered RegistryKey holding the stored path and the access asked for, while
 * the predefined local-machine key has neither a row nor a handle. Each call resolves its handle
 * and checks access first, then runs through RegistryCall, which ensures the schema and reads or
 * writes inside the store's Read or Write. RegTransaction wraps nested calls in one Write, which
 * is undone by throwing Rollback.
 */
#include "platform/registry.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/store.h"

namespace platform {

namespace {

// Neither table holds the predefined root, since FindKey answers for it without a query. Values
// are found by the folded key path alone; the schema has no foreign key to registry_keys.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry_keys (path_folded TEXT PRIMARY KEY, path TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS registry_values (key_folded TEXT NOT NULL, name_folded TEXT NOT NULL,"
    " name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (key_folded, name_folded))";

const std::wstring kLocalMachinePath = L"HKEY_LOCAL_MACHINE";

// An open key: its path as first written and the access it was opened with.
class RegistryKey : public KernelObject {
 public:
  RegistryKey(std::wstring path, DWORD access) : path_(std::move(path)), access_(access) {}
  const std::wstring& Path() const { return path_; }
  DWORD Access() const { return access_; }

 private:
  std::wstring path_;
  DWORD access_;
};

// Lowercases ASCII letters only, then converts to UTF-8, so "Software\Foo" and "SOFTWARE\foo" fold
// to the same text and match one row.
std::string Folded(const std::wstring& text) { return WideToUtf8(AsciiLower(text)); }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The path and access of an open or predefined key; a code other than 0 when there is none.
LONG ResolveKey(HKEY key, std::wstring& path, DWORD& access) {
  // The predefined root is not a registered handle and always resolves with full access.
  if (key == HKEY_LOCAL_MACHINE) {
    path = kLocalMachinePath;
    access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  // A handle of any kind other than RegistryKey fails here as invalid.
  const auto object = LookupHandleAs<RegistryKey>(reinterpret_cast<HANDLE>(key));
  if (!object) return ERROR_INVALID_HANDLE;
  path = object->Path();
  access = object->Access();
  return ERROR_SUCCESS;
}

// The components of a sub-key path; a trailing backslash is allowed, empty components are not.
LONG SplitSubKey(const std::wstring& subKey, std::vector<std::wstring>& components) {
  std::size_t start = 0;
  // Example: "A\B\" gives A and B, because the loop stops once start reaches the end. "A\\B" and
  // "\A" fail on their empty component, and an empty sub-key gives no components, which names the
  // key itself.
  while (start < subKey.size()) {
    const std::size_t end = subKey.find(L'\\', start);
    const std::wstring component = subKey.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (component.empty()) return ERROR_BAD_PATHNAME;
    components.push_back(component);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

std::wstring JoinKeyPath(std::wstring path, const std::vector<std::wstring>& components) {
  for (const auto& component : components) path += L"\\" + component;
  return path;
}

// The stored spelling of a key, or false when it does not exist.
bool FindKey(sqlite3* db, const std::wstring& path, std::wstring& stored) {
  // The root matches in any ASCII case and always exists, although it has no row.
  if (AsciiLower(path) == AsciiLower(kLocalMachinePath)) {
    stored = kLocalMachinePath;
    return true;
  }
  Statement statement(db, "SELECT path FROM registry_keys WHERE path_folded = ?");
  statement.Bind(1, Folded(path));
  // When there is no row, stored is left as it was.
  if (!statement.Step()) return false;
  stored = Utf8ToWide(statement.Text(0));
  return true;
}

// Runs a store operation for a Reg call: its result, or the store's failure code.
LONG RegistryCall(const std::function<LONG(Store&)>& work) {
  LONG result = ERROR_SUCCESS;
  if (!StoreCall([&](Store& store) {
        // Runs on every call, so the tables exist before any process's first query; CREATE TABLE
        // IF NOT EXISTS makes the repeats harmless.
        store.EnsureSchema(kSchema);
        result = work(store);
      }))
    return static_cast<LONG>(GetLastError());
  return result;
}

HKEY OpenHandle(std::wstring path, DWORD access) {
  return reinterpret_cast<HKEY>(RegisterHandle(std::make_shared<RegistryKey>(std::move(path), access)));
}

// The value's data as a caller sees it: string values as wide units.
std::vector<unsigned char> CallerForm(DWORD type, const std::vector<unsigned char>& stored, std::size_t& utf16Units) {
  // Other types go out byte for byte. utf16Units is set only for strings, so callers start it at
  // 0.
  if (!IsStringType(type)) return stored;
  const std::wstring text = Utf8ToWide(std::string(stored.begin(), stored.end()));
  // This UTF-16 length, not text.size(), is what RegQueryValueExW compares against the caller's
  // buffer.
  utf16Units = Utf16Length(text);
  std::vector<unsigned char> data(text.size() * sizeof(wchar_t));
  std::memcpy(data.data(), text.data(), data.size());
  return data;
}

// Thrown out of a transaction's Write so that its writes are not kept, then caught in
// RegTransaction.
struct Rollback {};

}  // namespace

LONG RegCreateKeyExW(HKEY key, const std::wstring& subKey, DWORD, const wchar_t*, DWORD options, DWORD desiredAccess,
                     const SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
  // Any option bit other than the lowest is refused.
  if (result == nullptr || (options & ~1u) != 0) return ERROR_INVALID_PARAMETER;
  std::wstring parentPath;
  DWORD parentAccess = 0;
  if (const LONG resolved = ResolveKey(key, parentPath, parentAccess)) return resolved;
  std::vector<std::wstring> components;
  if (const LONG split = SplitSubKey(subKey, components)) return split;
  bool created = false;
  std::wstring path;
  // The wanted path is in the caller's spelling; FindKey matches it by its folded form.
  const std::wstring wanted = JoinKeyPath(parentPath, components);
  const LONG code = RegistryCall([&](Store& store) -> LONG {
    // An existing key is opened without a write transaction, so readers never wait for writers.
    bool exists = false;
    store.Read([&](sqlite3* db) { exists = FindKey(db, wanted, path); });
    if (exists) return ERROR_SUCCESS;
    LONG outcome = ERROR_SUCCESS;
    // Another writer may have created some of the keys since the read, so the walk re-finds each
    // component under the write transaction.
    store.Write([&](sqlite3* db) {
      // The parent must have a row, or be the root. FindKey also sets path to the parent's stored
      // spelling, which the walk extends.
      if (!FindKey(db, parentPath, path)) {
        outcome = ERROR_FILE_NOT_FOUND;
        return;
      }
      for (const auto& component : components) {
        const std::wstring next = path + L"\\" + component;
        // An existing component keeps its stored spelling: asking for "software\New" under a
        // stored "Software" yields "HKEY_LOCAL_MACHINE\Software\New".
        if (FindKey(db, next, path)) continue;
        // KEY_CREATE_SUB_KEY on the parent is needed only when a key must be inserted, so a fully
        // existing path opens with any parent access.
        if ((parentAccess & KEY_CREATE_SUB_KEY) == 0) {
          outcome = ERROR_ACCESS_DENIED;
          return;
        }
        Statement(db, "INSERT INTO registry_keys (path_folded, path) VALUES (?, ?)")
            .Bind(1, Folded(next))
            .Bind(2, WideToUtf8(next))
            .Run();
        path = next;
        created = true;
      }
    });
    return outcome;
  });
  // The new handle gets the stored spelling and the access asked for, not the parent's access.
  // created is true when at least one component was inserted.
  if (code != ERROR_SUCCESS) return code;
  *result = OpenHandle(path, desiredAccess);
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Opens without writing anything: a missing key, or a missing key above it, gives
// ERROR_FILE_NOT_FOUND.
LONG RegOpenKeyExW(HKEY key, const std::wstring& subKey, DWORD, DWORD desiredAccess, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::wstring parentPath;
  DWORD parentAccess = 0;
  if (const LONG resolved = ResolveKey(key, parentPath, parentAccess)) return resolved;
  std::vector<std::wstring> components;
  if (const LONG split = SplitSubKey(subKey, components)) return split;
  const std::wstring wanted = JoinKeyPath(parentPath, components);
  std::wstring path;
  const LONG code = RegistryCall([&](Store& store) -> LONG {
    bool found = false;
    store.Read([&](sqlite3* db) { found = FindKey(db, wanted, path); });
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (code != ERROR_SUCCESS) return code;
  *result = OpenHandle(path, desiredAccess);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const std::wstring& valueName, DWORD*, DWORD* type, void* data, DWORD* dataSize) {
  std::wstring path;
  DWORD access = 0;
  if (const LONG resolved = ResolveKey(key, path, access)) return resolved;
  if ((access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // A size pointer is needed only when data is copied; with both null the call reports the type
  // alone.
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  DWORD storedType = REG_NONE;
  std::vector<unsigned char> stored;
  const LONG code = RegistryCall([&](Store& store) -> LONG {
    bool found = false;
    store.Read([&](sqlite3* db) {
      Statement statement(db, "SELECT type, data FROM registry_values WHERE key_folded = ? AND name_folded = ?");
      // path is the stored spelling held by the handle, folded again to match key_folded.
      statement.Bind(1, Folded(path)).Bind(2, Folded(valueName));
      found = statement.Step();
      if (!found) return;
      storedType = static_cast<DWORD>(statement.Int(0));
      stored = statement.Blob(1);
    });
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (code != ERROR_SUCCESS) return code;

  std::size_t utf16Units = 0;
  const std::vector<unsigned char> value = CallerForm(storedType, stored, utf16Units);
  // A string fits when the buffer has a wchar_t place for each of its UTF-16 code units.
  const std::size_t needed = IsStringType(storedType) ? utf16Units * sizeof(wchar_t) : value.size();
  // type is written for every found value, even when the data then does not fit.
  if (type != nullptr) *type = storedType;
  if (data == nullptr) {
    if (dataSize != nullptr) *dataSize = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
  }
  // Example with a 2-byte wchar_t: a stored "abc" plus its NUL needs 8 bytes, so a dataSize of 6
  // fails and gets 8 written back.
  if (needed > *dataSize) {
    *dataSize = static_cast<DWORD>(needed);
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, value.data(), value.size());
  *dataSize = static_cast<DWORD>(value.size());
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const std::wstring& valueName, DWORD, DWORD type, const void* data, DWORD dataSize) {
  std::wstring path;
  DWORD access = 0;
  if (const LONG resolved = ResolveKey(key, path, access)) return resolved;
  if ((access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // Refused: a non-zero size with no data, a REG_DWORD of any size but a DWORD's, and string data
  // that is not a whole number of wchar_t.
  if ((data == nullptr && dataSize > 0) || (type == REG_DWORD && dataSize != sizeof(DWORD)) ||
      (IsStringType(type) && dataSize % sizeof(wchar_t) != 0))
    return ERROR_INVALID_PARAMETER;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::vector<unsigned char> stored(bytes, bytes + dataSize);
  // Strings are kept as UTF-8, their terminating NUL included when the caller gave one; other
  // types keep the caller's bytes.
  if (IsStringType(type)) {
    std::wstring text(dataSize / sizeof(wchar_t), L'\0');
    if (dataSize > 0) std::memcpy(text.data(), data, dataSize);
    const std::string utf8 = WideToUtf8(text);
    stored.assign(utf8.begin(), utf8.end());
  }
  return RegistryCall([&](Store& store) -> LONG {
    // A single upsert inside Write, so the value is created or replaced in one step.
    store.Write([&](sqlite3* db) {
      // The name keeps the spelling it was first written with.
      Statement(db,
                "INSERT INTO registry_values (key_folded, name_folded, name, type, data) VALUES (?, ?, ?, ?, ?)"
                " ON CONFLICT (key_folded, name_folded) DO UPDATE SET type = excluded.type, data = excluded.data")
          .Bind(1, Folded(path))
          .Bind(2, Folded(valueName))
          .Bind(3, WideToUtf8(valueName))
          .Bind(4, static_cast<std::int64_t>(type))
          .Bind(5, stored)
          .Run();
    });
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY key, const std::wstring& valueName) {
  std::wstring path;
  DWORD access = 0;
  if (const LONG resolved = ResolveKey(key, path, access)) return resolved;
  if ((access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  return RegistryCall([&](Store& store) -> LONG {
    int deleted = 0;
    store.Write([&](sqlite3* db) {
      Statement(db, "DELETE FROM registry_values WHERE key_folded = ? AND name_folded = ?")
          .Bind(1, Folded(path))
          .Bind(2, Folded(valueName))
          .Run();
      // Rows changed by the DELETE just run on this connection: 0 means there was no such value.
      deleted = sqlite3_changes(db);
    });
    return deleted > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegCloseKey(HKEY key) {
  // Closing the predefined root does nothing and succeeds.
  if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  // Only a RegistryKey handle is closed here; a handle of another kind fails and stays open.
  if (!LookupHandleAs<RegistryKey>(reinterpret_cast<HANDLE>(key))) return ERROR_INVALID_HANDLE;
  return CloseHandle(reinterpret_cast<HANDLE>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegTransaction(const std::function<LONG()>& work) {
  return RegistryCall([&](Store& store) -> LONG {
    LONG result = ERROR_SUCCESS;
    try {
      // A failing result throws Rollback out of Write so that the work's writes are undone, and
      // the catch hands that result back to the caller.
      store.Write([&](sqlite3*) {
        result = work();
        if (result != ERROR_SUCCESS) throw Rollback{};
      });
    } catch (const Rollback&) {
    }
    return result;
  });
}

LONG RegUpdateDword(HKEY key, const std::wstring& valueName, const std::function<DWORD(DWORD current)>& update,
                    DWORD* newValue) {
  return RegTransaction([&]() -> LONG {
    DWORD type = REG_NONE;
    DWORD current = 0;
    DWORD size = 0;
    // This first query passes null data, so it reads only the type and size. A value of another
    // type is therefore refused before any copy into the DWORD.
    LONG result = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
      if (type != REG_DWORD) return ERROR_INVALID_DATA;
      size = sizeof current;
      result = RegQueryValueExW(key, valueName, nullptr, nullptr, &current, &size);
    }
    // A missing value counts as 0, so update(0) is stored as a new REG_DWORD.
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return result;
    // Example: with 7 stored and an update that adds one, 8 is stored and reported through
    // newValue. A failed set leaves newValue untouched and undoes the transaction.
    const DWORD next = update(current);
    result = RegSetValueExW(key, valueName, 0, REG_DWORD, &next, sizeof next);
    if (result == ERROR_SUCCESS && newValue != nullptr) *newValue = next;
    return result;
  });
}

}  // namespace platform
