#pragma once
// A file sent unchanged to a printer, as one raw document of one page.
#include "platform/win_types.h"

// 0 when the whole file went to the printer and its document was handed on. Otherwise
// 0x80070000 combined with the Win32 error of the spooler call that failed (opening the
// printer, starting the document or the page, ending the document), or E_FAIL when the file
// cannot be opened or read or the printer takes less than it was given; a document that failed
// so is cancelled, never printed in part. A null document name means the path.
platform::HRESULT RawPrintFile(const wchar_t* path, const wchar_t* printer, const wchar_t* document);

// True when the printer's driver is a version-4 driver, whose data type is "XPS_PASS". A
// printer that cannot be opened or read answers false.
bool IsVersion4Driver(const wchar_t* printer);
