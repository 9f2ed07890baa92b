#pragma once
// The spooler's rules for names and the identity of the caller.
#include <optional>
#include <string>
#include <vector>

namespace platform::spooler {

// A name holding a character below U+0020 or DEL (a tab or line break would make lists and
// messages that show the name say something else).
bool HasControlCharacter(const std::wstring& name);

// A printer name: not empty, at most 220 characters, no backslash or comma (a comma would
// split a port list, a backslash a server name), no control character.
bool IsValidPrinterName(const std::wstring& name);

// A port name: not empty, at most 259 characters, no comma, no control character.
bool IsValidPortName(const std::wstring& name);

// Null, empty, "\\.", "\\localhost" or "\\" and this machine's host name.
bool IsLocalServer(const wchar_t* serverName);

// The local printer that a name addresses: the name itself, or the part after
// "\\<this machine>\"; none for a printer on another machine.
std::optional<std::wstring> LocalPrinterName(const std::wstring& name);

// The pieces of a port list, cut at every comma.
std::vector<std::wstring> SplitPortList(const std::wstring& ports);

// "\\" and this machine's host name, as the spooler records a job's machine.
std::wstring CallingMachineName();

// The account of the calling thread.
std::wstring CallingUserName();

// Changes to printers, ports and drivers, and to other users' jobs, are for administrators:
// the effective user root, and the owner of the machine root (who owns the store anyway), so
// that a machine made for a test or a trial is administered by whoever made it.
bool IsPrinterAdministrator();

// "RAW" and "XPS_PASS", without regard to case.
bool IsSupportedDatatype(const std::wstring& datatype);

// The one print processor, "WinPrint", without regard to case.
bool IsSupportedPrintProcessor(const std::wstring& processor);

// Equal without regard to ASCII case.
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace platform::spooler
