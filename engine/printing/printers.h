#pragma once
// The machine's printers and ports as the system uses them: the listing of local printers
// (all, or the virtual ones), the printers of a port, the XPS-pipeline test, renaming, the
// pipe ports of virtual printers and the removal of every virtual printer with its port.
#include <string>
#include <vector>

#include "engine/ports/pipe_port.h"
#include "platform/shell/message_box.h"

// The names of the local printers, or of the virtual printers only (their port text begins
// with PipePortPrefix), sorted by UTF-16 code unit.
std::vector<std::wstring> GetPrinters(bool virtualOnly);

// The local printers whose port list holds the port exactly, in the spooler's order.
std::vector<std::wstring> FindPrintersForPort(std::wstring port);

// True when the printer's driver lists a "pipelineconfig.xml" among its dependent files.
// Only opening the printer throws.
bool IsXpsPipelineDriver(const wchar_t* printer);

void RenamePrinter(const std::wstring& oldName, const std::wstring& newName);

// Deletes every virtual printer (sorted), then every pipe port of the local monitor. The first
// failure ends it.
void DeleteAllVirtualPrinters(platform::HWND owner);

// Adds the pipe port through the "Local Port" monitor; an existing port is reused and logged.
void AddPipePort(std::wstring name);

// Deletes the port, waiting up to 30 s while the spooler does not know it.
void DeletePipePort(platform::HWND owner, std::wstring name);
