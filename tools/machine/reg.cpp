// reg get / set / delete: the values of the product key.
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/registry.h"
#include "platform/codepage.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"
#include "tools/machine/whole_number.h"

namespace machine_tool {

namespace {

using namespace platform;

std::string ErrorText(LONG result) { return WideToUtf8(GetSystemErrorText(static_cast<DWORD>(result))); }

// Fails before touching the registry unless RequireMachine passes; a missing key gets its own
// message, and any other failure carries the system's error text.
RegistryKey OpenProductKey(DWORD access) {
  RequireMachine();
  RegistryKey key;
  const LONG result = key.Open(kProductKeyPath, access);
  if (result == ERROR_FILE_NOT_FOUND) throw ToolError{"the machine has no product key"};
  if (result != ERROR_SUCCESS) throw ToolError{"cannot open the product key: " + ErrorText(result)};
  return key;
}

void Expect(const std::vector<std::string>& args, std::size_t count, const char* usage) {
  // Usage errors exit with code 2, while the other ToolErrors here keep the default 1.
  if (args.size() != count) throw ToolError{std::string("usage: velloran-machine ") + usage, 2};
}

// Never returns, so a caller's next line runs only when the registry call succeeded.
[[noreturn]] void RefuseValue(const std::string& name, LONG result) {
  if (result == ERROR_FILE_NOT_FOUND) throw ToolError{"no value " + name};
  throw ToolError{name + ": " + ErrorText(result)};
}

std::string Printable(DWORD type, const std::vector<unsigned char>& data) {
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // The character count is the byte count divided by sizeof(wchar_t), so a stray odd byte is
    // dropped: 7 bytes with a 2-byte wchar_t give 3 characters.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + static_cast<long>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<unsigned char*>(text.data()));
    // Cuts at the first null, so the stored terminator and anything after it are not printed.
    return WideToUtf8(text.substr(0, text.find(L'\0')));
  }
  // A DWORD prints as decimal only when its data is exactly 4 bytes; otherwise it falls through to
  // hex.
  if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
    DWORD value = 0;
    std::copy(data.begin(), data.end(), reinterpret_cast<unsigned char*>(&value));
    return std::to_string(value);
  }
  // Every other type prints as two lowercase hex digits per byte: bytes 0x0a 0xff give "0aff".
  std::string hex;
  for (unsigned char byte : data) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

int Get(const std::vector<std::string>& args) {
  Expect(args, 1, "reg get NAME");
  const RegistryKey key = OpenProductKey(KEY_READ);
  const std::wstring name = Utf8ToWide(args[0]);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query passes no buffer and only learns the type and the size; the second one fills
  // the buffer.
  LONG result = RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) RefuseValue(args[0], result);
  std::vector<unsigned char> data(size);
  result = RegQueryValueExW(key.Get(), name, nullptr, &type, data.data(), &size);
  if (result != ERROR_SUCCESS) RefuseValue(args[0], result);
  // The second query may report fewer bytes than the first, so the data is trimmed to that size.
  data.resize(size);
  std::printf("%s\n", Printable(type, data).c_str());
  return 0;
}

DWORD ParseDword(const std::string& text) {
  const auto value = WholeNumber(text);
  // Signs, spaces and values above 4294967295 are rejected as usage errors.
  if (!value) throw ToolError{"not a number from 0 to 4294967295: " + text, 2};
  return *value;
}

int Set(const std::vector<std::string>& args) {
  // --dword counts only as the first argument, and it adds one to the expected count.
  const bool dword = !args.empty() && args[0] == "--dword";
  Expect(args, dword ? 3 : 2, "reg set NAME TEXT | reg set --dword NAME NUMBER");
  const RegistryKey key = OpenProductKey(KEY_WRITE);
  const std::wstring name = Utf8ToWide(args[dword ? 1 : 0]);
  // The number is parsed only after the key has opened, so a bad number is reported only on a
  // machine that has the key.
  const LONG result = dword ? WriteRegistryDword(key.Get(), name, ParseDword(args[2]))
                            : WriteRegistryString(key.Get(), name, Utf8ToWide(args[1]));
  if (result != ERROR_SUCCESS) RefuseValue(args[dword ? 1 : 0], result);
  return 0;
}

int Delete(const std::vector<std::string>& args) {
  Expect(args, 1, "reg delete NAME");
  const RegistryKey key = OpenProductKey(KEY_WRITE);
  const LONG result = RegDeleteValueW(key.Get(), Utf8ToWide(args[0]));
  if (result != ERROR_SUCCESS) RefuseValue(args[0], result);
  return 0;
}

// These objects register the verbs through Verb's constructor when the program starts.
const Verb getVerb("reg get", "reg get NAME              print a value of the product key", Get);
const Verb setVerb("reg set", "reg set NAME TEXT         write a text value (--dword NAME NUMBER for a number)", Set);
const Verb deleteVerb("reg delete", "reg delete NAME           remove a value", Delete);

}  // namespace

}  // namespace machine_tool
