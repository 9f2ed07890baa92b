#pragma once
// The machine's printers and ports as the system uses them: the listing of local printers
// (all, or the virtual ones), the printers of a port, the XPS-pipeline test, renaming, and the
// pipe ports of virtual printers: adding, deleting and finding those that no printer uses.
#include <string>
#include <vector>

#include "base/exception.h"
#include "engine/ports/pipe_port.h"
#include "platform/shell/message_box.h"
#include "platform/spooler/spooler.h"

// The local printers' records, in the spooler's order. A failed listing throws Win32Exception
// from the site.
std::vector<platform::PRINTER_INFO_2W> LocalPrinters(ThrowSite site);

// The names of the local printers, or of the virtual printers only (their port text begins
// with PipePortPrefix), sorted by UTF-16 code unit.
std::vector<std::wstring> GetPrinters(bool virtualOnly);

// The local printers whose port list holds the port exactly, in the spooler's order.
std::vector<std::wstring> FindPrintersForPort(std::wstring port);

// True when the printer's driver lists a "pipelineconfig.xml" among its dependent files.
// Only opening the printer throws.
bool IsXpsPipelineDriver(const wchar_t* printer);

void RenamePrinter(const std::wstring& oldName, const std::wstring& newName);

// The pipe ports: the ports of the local monitor whose names begin with PipePortPrefix
// (exactly), in the spooler's order. A failed listing throws Win32Exception from the site.
std::vector<std::wstring> GetPipePorts(ThrowSite site);

// The pipe ports that no printer's port list holds, compared as the spooler compares port
// names; in the spooler's order.
std::vector<std::wstring> FindUnusedPipePorts();

// Adds the pipe port through the "Local Port" monitor of winspool.drv, looked up at run time.
// ERROR_SUCCESS, or the spooler's error (ERROR_INVALID_PARAMETER: the port exists already).
platform::DWORD TryAddPipePort(const std::wstring& pipePortName);

// Adds the pipe port through the "Local Port" monitor; an existing port is reused and logged.
// True when the port was added, false when it was there already.
bool AddPipePort(std::wstring name);

// Deletes the port, waiting up to 30 s while the spooler does not know it.
void DeletePipePort(platform::HWND owner, std::wstring name);
