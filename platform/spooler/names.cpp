/*
 * Checks whether printer and port names are well formed, whether a server or printer name points
 * at this machine, and who the caller is. SplitServer cuts a "\\server\rest" name into its two
 * parts. IsLocalHost compares the server part, without regard to ASCII case, with ".", "localhost"
 * and the host name. IsLocalServer and LocalPrinterName both build on that pair. Port lists are
 * separated by commas, which is why valid names hold no comma and SplitPortList cuts at each one.
 */
#include "platform/spooler/names.h"

#include <unistd.h>

#include <algorithm>

#include "platform/accounts/account_name.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/machine.h"

namespace platform::spooler {

namespace {

constexpr std::size_t kMaxPrinterName = 220;
constexpr std::size_t kMaxPortName = 259;

// The server part of "\\server\rest" (without the backslashes), and the rest.
bool SplitServer(const std::wstring& name, std::wstring& server, std::wstring& rest) {
  // Fewer than three characters, or no leading double backslash, means there is no server part.
  if (name.size() < 3 || name[0] != L'\\' || name[1] != L'\\') return false;
  const auto slash = name.find(L'\\', 2);
  // Without a further backslash the server runs to the end: "\\host" gives server "host" and an
  // empty rest, and "\\host\HP" gives "host" and "HP".
  server = name.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2);
  rest = slash == std::wstring::npos ? std::wstring() : name.substr(slash + 1);
  return true;
}

bool IsLocalHost(const std::wstring& server) {
  // The host name is converted from UTF-8 so that it can be compared with the wide server text.
  return server == L"." || SameName(server, L"localhost") || SameName(server, Utf8ToWide(HostName()));
}

}  // namespace

bool HasControlCharacter(const std::wstring& name) {
  // Only C0 controls and DEL count; anything from U+0080 up passes.
  return std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

bool IsValidPrinterName(const std::wstring& name) {
  return !name.empty() && name.size() <= kMaxPrinterName && name.find_first_of(L"\\,") == std::wstring::npos &&
         !HasControlCharacter(name);
}

bool IsValidPortName(const std::wstring& name) {
  return !name.empty() && name.size() <= kMaxPortName && name.find(L',') == std::wstring::npos &&
         !HasControlCharacter(name);
}

bool IsLocalServer(const wchar_t* serverName) {
  // A null or empty server name stands for this machine.
  if (serverName == nullptr || *serverName == L'\0') return true;
  std::wstring server, rest;
  // "\\host\x" has a non-empty rest, so it names a printer rather than a server and is refused
  // here.
  return SplitServer(serverName, server, rest) && rest.empty() && IsLocalHost(server);
}

std::optional<std::wstring> LocalPrinterName(const std::wstring& name) {
  std::wstring server, rest;
  // A name without the leading double backslash is already local and comes back unchanged: "HP"
  // gives "HP".
  if (!SplitServer(name, server, rest)) return name;
  if (!IsLocalHost(server)) return std::nullopt;
  // "\\.\HP" gives "HP", and "\\." alone gives an empty name.
  return rest;
}

std::vector<std::wstring> SplitPortList(const std::wstring& ports) {
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto comma = ports.find(L',', start);
    // "LPT1,,LPT2" gives "LPT1", "" and "LPT2", and an empty list gives one empty piece, never
    // none.
    pieces.push_back(ports.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (comma == std::wstring::npos) return pieces;
    start = comma + 1;
  }
}

// The same host name that IsLocalHost accepts, with two backslashes in front.
std::wstring CallingMachineName() { return L"\\\\" + Utf8ToWide(HostName()); }

std::wstring CallingUserName() {
  return AccountName(geteuid());  // the calling thread's own, also while it impersonates
}

// Checked against the effective user, like CallingUserName.
bool IsPrinterAdministrator() { return IsMachineAdministrator(geteuid()); }

bool IsSupportedDatatype(const std::wstring& datatype) {
  return SameName(datatype, L"RAW") || SameName(datatype, L"XPS_PASS");
}

bool IsSupportedPrintProcessor(const std::wstring& processor) { return SameName(processor, L"WinPrint"); }

bool SameName(const std::wstring& a, const std::wstring& b) { return AsciiLower(a) == AsciiLower(b); }

}  // namespace platform::spooler
