// A file sent unchanged to a printer: what reaches the printer's port, the data type chosen by
// the driver's version, and the result codes of each failure.
#include "engine/printing/raw_print.h"

#include <filesystem>
#include <fstream>

#include "platform/spooler/spooler.h"
#include "printing_fixture.h"
#include "support/whole_file.h"

namespace {

// The printer on the RAW: port that every test in this file prints to.
constexpr const wchar_t* kPrinter = L"Raw";

class RawPrintTest : public PrintingTest {
 protected:
  RawPrintTest() {
    AddPort(L"RAW:");
    AddPrinter(kPrinter, L"RAW:");
  }

  // Writes the bytes under the machine's folder and returns the Windows-form path that the code
  // under test is given.
  std::wstring WriteFile(const std::string& name, const std::string& data) const {
    std::ofstream(machine_.Path(name), std::ios::binary) << data;
    return WindowsPath(name);
  }

  // Every job the port received, in the order of their ids.
  std::vector<std::string> PortOutput() const {
    // Pending deliveries are awaited first, so every started job has reached the port folder.
    platform::WaitForJobDeliveries();
    std::vector<std::string> jobs;
    // The colon of the port name appears as %3A in the folder name.
    const std::filesystem::path folder = machine_.Path("ports/RAW%3A");
    // No folder yet means that no job has reached the port.
    if (!std::filesystem::exists(folder)) return jobs;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    // Directory order is unspecified, so the files are sorted by name.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) jobs.push_back(ReadWholeFile(file.string()));
    return jobs;
  }

  // Pausing a printer keeps its jobs in the queue, where Jobs can inspect them.
  static void Pause(const std::wstring& printer) {
    const platform::HANDLE handle = Open(printer, platform::PRINTER_ALL_ACCESS);
    EXPECT_TRUE(platform::SetPrinterW(handle, 0, nullptr, platform::PRINTER_CONTROL_PAUSE));
    platform::ClosePrinter(handle);
  }
};

// Each file must arrive as its own job with identical bytes, in order, and that includes a file of
// 8192 zero bytes and an empty file.
TEST_F(RawPrintTest, FilesOfEverySizeArriveByteForByte) {
  std::string binary;
  // Because 7 and 256 share no factor, (i * 7) % 256 passes through all 256 byte values.
  for (int i = 0; i < 10000; ++i) binary.push_back(static_cast<char>((i * 7) % 256));
  const std::vector<std::string> files = {binary, std::string(8192, '\0'), ""};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::wstring path = WriteFile("file" + std::to_string(i), files[i]);
    EXPECT_EQ(RawPrintFile(path.c_str(), kPrinter, path.c_str()), platform::S_OK) << i;
  }
  EXPECT_EQ(PortOutput(), files);
}

// A version 4 driver gives the XPS_PASS data type and any other driver gives RAW. A null document
// name falls back to the file's path, and IsVersion4Driver returns false for an unknown printer
// rather than throwing.
TEST_F(RawPrintTest, TheDocumentIsNamedByThePathAndTypedByTheDriversVersion) {
  platform::DRIVER_INFO_3W version4;
  version4.cVersion = 4;
  version4.pName = L"Version 4";
  ASSERT_TRUE(platform::AddPrinterDriverW(nullptr, version4));
  AddPrinter(L"Xps", L"RAW:", L"Version 4");
  // Both printers are paused, so their jobs stay queued for the checks below.
  Pause(L"Xps");
  Pause(kPrinter);
  const std::wstring path = WriteFile("page.prn", "data");

  EXPECT_TRUE(IsVersion4Driver(L"Xps"));
  EXPECT_FALSE(IsVersion4Driver(kPrinter));
  EXPECT_FALSE(IsVersion4Driver(L"Missing"));
  EXPECT_EQ(RawPrintFile(path.c_str(), L"Xps", nullptr), platform::S_OK);
  EXPECT_EQ(RawPrintFile(path.c_str(), kPrinter, L"named"), platform::S_OK);
  ASSERT_EQ(Jobs(L"Xps").size(), 1u);
  EXPECT_EQ(Jobs(L"Xps")[0].pDatatype, L"XPS_PASS");
  EXPECT_EQ(Jobs(L"Xps")[0].pDocument, path);
  ASSERT_EQ(Jobs(kPrinter).size(), 1u);
  EXPECT_EQ(Jobs(kPrinter)[0].pDatatype, L"RAW");
  EXPECT_EQ(Jobs(kPrinter)[0].pDocument, L"named");
}

// Each failure comes back as a result code. An unknown printer gives its own code, while a missing
// file or a folder gives E_FAIL. No job is queued and nothing reaches the port.
TEST_F(RawPrintTest, FailuresGiveTheirCodesAndPrintNothing) {
  const std::wstring path = WriteFile("page.prn", "data");
  std::filesystem::create_directory(machine_.Path("folder"));
  const std::wstring folder = WindowsPath("folder");
  const std::wstring missing = WindowsPath("missing.prn");

  EXPECT_EQ(static_cast<std::uint32_t>(RawPrintFile(path.c_str(), L"Missing", nullptr)), 0x80070709u);
  EXPECT_EQ(RawPrintFile(missing.c_str(), kPrinter, nullptr), platform::E_FAIL);
  // A folder opens but cannot be read.
  EXPECT_EQ(RawPrintFile(folder.c_str(), kPrinter, nullptr), platform::E_FAIL);
  EXPECT_TRUE(PortOutput().empty());
  EXPECT_TRUE(Jobs(kPrinter).empty());
}

}  // namespace
