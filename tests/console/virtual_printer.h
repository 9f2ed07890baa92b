#pragma once
// Virtual printers made as the console's New command makes them, without its dialogs.
#include <string>

#include "engine/actions/actions.h"

void AddVirtualPrinter(const std::wstring& name, const std::wstring& driver = L"Velloran PostScript",
                       const Actions& actions = Actions());
