#pragma once
// Spooler set-up for tests: ports, drivers and printers made as the console and the machine
// tool make them, and printing on them. Failures are reported as test failures.
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"

namespace test_spooler {

constexpr const wchar_t* kDriver = L"Test Driver";

void AddPort(const std::wstring& name);
void AddDriver(const std::wstring& name, std::vector<std::wstring> dependentFiles = {});

// The record with which the console creates a virtual printer.
platform::PRINTER_INFO_2W PrinterRecord(const std::wstring& name, const std::wstring& port,
                                        const std::wstring& driver = kDriver);
void AddPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& driver = kDriver);

platform::HANDLE Open(const std::wstring& name, platform::DWORD access = platform::PRINTER_ACCESS_USE);

// Starts a document on the printer and writes the data as one page; the caller ends it.
platform::DWORD StartJob(platform::HANDLE printer, const std::string& data, const std::wstring& document = L"doc.txt");

// Prints the data as one document and waits until it has gone to the port.
platform::DWORD Print(const std::wstring& printerName, const std::string& data);

std::vector<platform::JOB_INFO_2W> Jobs(const std::wstring& printerName);

}  // namespace test_spooler
