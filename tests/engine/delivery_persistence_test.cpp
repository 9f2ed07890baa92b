// The delivery actions' elements: what they write, and how leniently they read.
#include <gtest/gtest.h>

#include <string>

#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "support/print_spooler.h"
#include "support/temp_machine.h"
#include "written.h"

namespace {

void Read(SXP::IPersistObj& object, const std::string& bytes) {
  SXP::CParser parser(object);
  ASSERT_EQ(parser.Parse(bytes.data(), static_cast<int>(bytes.size()), true), 0) << parser.ErrorText();
}

TEST(DeliveryPersistenceTest, DefaultsAreWrittenInTheirOrder) {
  TempMachine machine;
  // Every element is written even at its default, in a fixed order, with CRLF line ends and one
  // tab of indent. An empty string becomes a self-closed tag, and the quotes in RunProgram's
  // default parameters are escaped as &quot;.
  EXPECT_EQ(Written(WriteFileOut()), "<WriteFileOut>\r\n\t<Path/>\r\n\t<Append>false</Append>\r\n</WriteFileOut>\r\n");
  EXPECT_EQ(Written(RePrint()),
            "<RePrint>\r\n\t<PrinterName/>\r\n\t<SpoolPausedJob>false</SpoolPausedJob>\r\n</RePrint>\r\n");
  EXPECT_EQ(
      Written(RunProgram()),
      "<RunProgram>\r\n\t<Program/>\r\n\t<Parameters>&quot;?PF?&quot;</Parameters>\r\n\t<Timeout>300</Timeout>\r\n"
      "\t<StdErr>true</StdErr>\r\n\t<StdOut>false</StdOut>\r\n</RunProgram>\r\n");
}

// The spooler gets a port, a driver and a printer "Main" made the default, because a RePrint read
// without PrinterName takes the machine's default printer.
TEST(DeliveryPersistenceTest, ReadingTakesWhatIsThereAndKeepsDefaultsForTheRest) {
  TempMachine machine;
  test_spooler::AddPort(L"FILE:");
  test_spooler::AddDriver(test_spooler::kDriver);
  test_spooler::AddPrinter(L"Main", L"FILE:");
  ASSERT_TRUE(platform::SetDefaultPrinterW(L"Main"));

  WriteFileOut write;
  // The unknown element Other is skipped and the elements are taken in any order. "True" with a
  // capital reads as false: across this test only the exact text "true" gives true, while "yes"
  // and "1" give false.
  Read(write, "<WriteFileOut><Other>x</Other><Append>True</Append><Path>\\\\server\\share\\?DN?</Path></WriteFileOut>");
  EXPECT_EQ(write.Path, L"\\\\server\\share\\?DN?");
  EXPECT_FALSE(write.Append);
  // The description of WriteFileOut is its path, with the template left unexpanded.
  EXPECT_EQ(write.GetDescription(), L"\\\\server\\share\\?DN?");

  // A missing printer name is the machine's default printer.
  RePrint reprint;
  Read(reprint, "<RePrint><SpoolPausedJob>true</SpoolPausedJob></RePrint>");
  EXPECT_EQ(reprint.PrinterName, L"Main");
  EXPECT_TRUE(reprint.SpoolPausedJob);
  Read(reprint, "<RePrint><PrinterName>P</PrinterName><SpoolPausedJob>yes</SpoolPausedJob></RePrint>");
  EXPECT_EQ(reprint.PrinterName, L"P");
  EXPECT_FALSE(reprint.SpoolPausedJob);

  RunProgram run;
  // "45s" reads as 45, so the leading digits are taken and the rest is ignored; "abc" gives 0
  // below. StdErr, absent here, keeps its default of true.
  Read(run, "<RunProgram><Program>C:\\x.exe</Program><Timeout>45s</Timeout><StdOut>true</StdOut></RunProgram>");
  EXPECT_EQ(run.Timeout, 45);
  EXPECT_TRUE(run.StdOut);
  EXPECT_TRUE(run.StdErr);
  // The description is the program, a space, then the parameters, which are still at their
  // default.
  EXPECT_EQ(run.GetDescription(), L"C:\\x.exe \"?PF?\"");
  Read(run, "<RunProgram><Timeout>abc</Timeout><StdErr>1</StdErr></RunProgram>");
  EXPECT_EQ(run.Timeout, 0);
  EXPECT_FALSE(run.StdErr);
}

}  // namespace
