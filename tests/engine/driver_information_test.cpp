// The driver list file: its flags, its format errors, the shipped file, and the list of drivers
// a virtual printer may use.
#include <fstream>

#include "base/exception.h"
#include "engine/printing/driverinformation.h"
#include "engine/printing/drivers.h"
#include "platform/shell/message_box.h"
#include "printing_fixture.h"
#include "support/message_box_recorder.h"

namespace {

class DriverInformationTest : public PrintingTest {
 protected:
  // Writes drivers.json into the machine and returns its Windows path.
  std::wstring File(const std::string& content) {
    // Binary mode writes the content byte for byte, so a BOM or non-ASCII bytes reach the parser
    // unchanged.
    std::ofstream(machine_.Path("drivers.json"), std::ios::binary) << content;
    return WindowsPath("drivers.json");
  }

  // Returns the message of an Exception thrown by the lookup, or "no error" when nothing is
  // thrown; exceptions of other types pass through to the test.
  static std::wstring ErrorOf(const std::function<void()>& lookup) {
    try {
      lookup();
    } catch (const Exception& error) {
      return error.GetMessage();
    }
    return L"no error";
  }
};

TEST_F(DriverInformationTest, FlagsAreReadByExactDriverName) {
  const DriverInformation info(File(R"({"D": {"IsPDF": true, "IsText": false, "Other": 3}, "\u0041": {"IsXPS": true},
                                        "\u00e9": {"IsText": true}})"));
  EXPECT_TRUE(info.IsPDF(L"D"));
  EXPECT_FALSE(info.IsText(L"D"));
  EXPECT_FALSE(info.IsXPS(L"D"));
  EXPECT_FALSE(info.RequiresUI(L"D"));
  EXPECT_FALSE(info.IsPDF(L"d"));
  EXPECT_FALSE(info.IsPDF(L"Unlisted"));
  EXPECT_TRUE(info.IsXPS(L"A"));
  // Names are matched as bytes of the ANSI code page (UTF-8): the byte 0xE9 is no "é".
  EXPECT_FALSE(info.IsText(L"\u00e9"));
}

TEST_F(DriverInformationTest, FormatErrorsOfTheFileAreExceptions) {
  const std::wstring notObject = L"Error in format of drivers.json, root must be JSONObject.";
  // The missing-file message ends with the source file and line tag, as the program's Exceptions
  // do.
  EXPECT_EQ(ErrorOf([&] { DriverInformation(WindowsPath("missing.json")).IsPDF(L"D"); }),
            L"The driver list file " + WindowsPath("missing.json") + L" is missing. (driverinformation.cpp-52)");
  // An empty file and an array root both fail with the same root-object message.
  EXPECT_EQ(ErrorOf([&] { DriverInformation(File("")).IsPDF(L"D"); }), notObject);
  EXPECT_EQ(ErrorOf([&] { DriverInformation(File("[]")).IsPDF(L"D"); }), notObject);
  EXPECT_EQ(ErrorOf([&] { DriverInformation(File(R"({"D": true})")).IsPDF(L"D"); }),
            L"Driver information must be a JSON object in drivers.json.");
  // A string, a number and null are each rejected as a flag's value. The object is built outside
  // ErrorOf, so the flag's type is only checked when that flag is read.
  for (const char* value : {"\"true\"", "1", "null"}) {
    const DriverInformation info(File(std::string(R"({"D": {"RequiresUI": )") + value + "}}"));
    EXPECT_EQ(ErrorOf([&] { info.RequiresUI(L"D"); }),
              L"Driver information flag RequiresUI must be true or false in drivers.json.")
        << value;
  }
  // A UTF-8 BOM before the object makes construction itself throw, and as a std::runtime_error
  // from the JSON parser, not an Exception.
  try {
    DriverInformation info(File("\xEF\xBB\xBF{}"));
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Unexpected character");
  }
}

// The file that the build puts beside the program marks the machine's default drivers.
TEST_F(DriverInformationTest, ShippedFileLiesBesideTheProgram) {
  EXPECT_EQ(GetDriverInformationPath().substr(GetDriverInformationPath().rfind(L'\\')), L"\\drivers.json");
  // Default construction reads the drivers.json found at GetDriverInformationPath().
  const DriverInformation info;
  EXPECT_TRUE(info.IsText(L"Velloran Text"));
  EXPECT_TRUE(info.IsXPS(L"Velloran XPS"));
  EXPECT_TRUE(info.IsPDF(L"Velloran PDF"));
  EXPECT_FALSE(info.IsPDF(L"Velloran PostScript"));
  EXPECT_FALSE(info.RequiresUI(L"Velloran PostScript"));
}

TEST_F(DriverInformationTest, DriverListLeavesOutDriversThatNeedTheirOwnUserInterface) {
  AddDriver(L"D");
  AddDriver(L"E");
  // D, E and the fixture's kDriver are installed. D is left out for RequiresUI, giving kDriver
  // then E, a count of 2.
  const DriverList withUi(File(R"({"D": {"RequiresUI": true}, "E": {"RequiresUI": false}})"));
  EXPECT_EQ(withUi.Names(), (std::vector<std::wstring>{kDriver, L"E"}));
  EXPECT_TRUE(withUi.Contains(L"E"));
  EXPECT_FALSE(withUi.Contains(L"D"));
  EXPECT_FALSE(withUi.Contains(L"e"));
  EXPECT_FALSE(withUi.Contains(L"Test"));
  EXPECT_EQ(withUi.Count(), 2u);
  // The key "d" matches no installed driver, so all three drivers remain listed.
  EXPECT_EQ(DriverList(File(R"({"d": {"RequiresUI": true}})")).Count(), 3u);
  EXPECT_THROW(DriverList(File("")), Exception);
  // A truncated object fails in the JSON parser as std::runtime_error, whereas the empty file
  // fails as an Exception.
  EXPECT_THROW(DriverList(File("{")), std::runtime_error);
}

class AddPrinterDriverTest : public DriverInformationTest {
 protected:
  // Resets the dialog hook so that a hook set by one test, capturing that test's locals by
  // reference, is never called after the test ends.
  ~AddPrinterDriverTest() override { SetAddDriverDialog(nullptr); }

  // The one message box expected whenever the wizard cannot add a driver.
  const MessageBoxRecorder::Box kBox{
      nullptr, L"Unable to launch the 'Add Printer Driver Wizard' on this platform, manual installation required.",
      L"Message", platform::MB_OK};
  MessageBoxRecorder boxes_;
};

TEST_F(AddPrinterDriverTest, WithoutDialogTheBoxSaysSo) {
  AddPrinterDriver(nullptr);
  EXPECT_EQ(boxes_.boxes, std::vector<MessageBoxRecorder::Box>{kBox});
}

TEST_F(AddPrinterDriverTest, DialogAddsTheNamedDriver) {
  int window = 0;
  platform::HWND shownFor = nullptr;
  // The hook receives the owner window given to AddPrinterDriver. Installing a driver inside it is
  // what makes the driver appear in the list afterwards.
  SetAddDriverDialog([&](platform::HWND owner) {
    shownFor = owner;
    InstallPrinterDriver(L"Office Laser");
  });
  AddPrinterDriver(&window);
  EXPECT_EQ(shownFor, &window);
  EXPECT_TRUE(boxes_.boxes.empty());
  // A list file with no entries excludes nothing, so every installed driver is listed.
  EXPECT_TRUE(DriverList(File("{}")).Contains(L"Office Laser"));

  SetAddDriverDialog([](platform::HWND) { InstallPrinterDriver(L""); });  // the spooler refuses it
  AddPrinterDriver(&window);
  // When the dialog adds no driver, the same single box is shown as when there is no dialog.
  EXPECT_EQ(boxes_.boxes, std::vector<MessageBoxRecorder::Box>{kBox});
}

}  // namespace
