// A job printed to a virtual printer whose action mails it: the routing service, started by the
// machine tool on a machine of the test's own, sends the mail to a real SMTP server on
// 127.0.0.1 with the printed file attached.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/program_runner.h"
#include "support/smtp_server.h"
#include "support/temp_machine.h"

namespace {

constexpr const char* kPrinter = "Mail Printer";
constexpr const char* kPort = R"(\\.\pipe\com.velloran.port\Mail)";

class MailDeliveryTest : public ::testing::Test {
 protected:
  // An empty reason means the SMTP server can be used; any other reason skips the test instead of
  // failing it.
  void SetUp() override {
    const std::string why = SmtpTestServer::WhyUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no SMTP server for the mail tests: " << why;
  }
  void TearDown() override {
    // The status must be exactly "Stopped\n". Any other answer, such as that of a test that failed
    // after starting the service, leads to a stop.
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) {
    // The tool path and "--root <root>" go before the caller's arguments, so {"init"} runs as
    // {tool, "--root", root, "init"} on this test's machine.
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return RunProgram(std::move(arguments));
  }

  // The configuration of one virtual printer whose only action is the mail.
  void Configure(const std::string& sendMail) {
    // Binary mode writes the "\r\n" line ends exactly as given.
    std::ofstream(machine_.Path("config.xml"), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Settings><Ports><Port><DriverName/><ActionList>"
           "<Label>Mail</Label><Actions>"
        << sendMail << "</Actions></ActionList></Port></Ports></Settings>\r\n";
  }

  TempMachine machine_;
};

TEST_F(MailDeliveryTest, APrintedJobIsMailedWithItsPrintFileAttached) {
  SmtpTestServer server({});
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  ASSERT_EQ(Tool({"add-port", kPort}).exitCode, 0);
  const ProgramRun printer = Tool({"add-printer", kPrinter, "--driver", "Velloran Text", "--port", kPort});
  ASSERT_EQ(printer.exitCode, 0) << printer.err;
  Configure("<SendMail><Server>127.0.0.1</Server><RemotePort>" + std::to_string(server.Port()) +
            "</RemotePort><From>printers@example.com</From><To>?UN?@example.com</To></SendMail>");
  const ProgramRun start = Tool({"service", "start"});
  ASSERT_EQ(start.exitCode, 0) << start.err;

  std::string document;
  // Each of the 3000 lines carries the bytes 0x01 and 0xFF and a CRLF. The byte-for-byte
  // comparison of the attachment then catches any change to control bytes, high bytes or line
  // ends.
  for (int i = 0; i < 3000; ++i) document += "line " + std::to_string(i) + " \x01\xff\r\n";
  std::ofstream(machine_.Path("report.prn"), std::ios::binary) << document;
  const ProgramRun print =
      Tool({"print", kPrinter, machine_.Path("report.prn"), "--document", "Quarterly report", "--user", "ann"});
  ASSERT_EQ(print.exitCode, 0) << print.err;

  // This waits up to 30 s for the first message the server receives.
  const auto mail = server.Message(1, std::chrono::seconds(30));
  ASSERT_TRUE(mail) << "no mail arrived";
  EXPECT_EQ(mail->sender, "printers@example.com");
  EXPECT_EQ(mail->recipients, std::vector<std::string>{"ann@example.com"});
  EXPECT_EQ(mail->Header("Subject"), "Print file from ann");
  EXPECT_EQ(mail->Header("X-Mailer"), "Velloran");
  ASSERT_EQ(mail->attachments.size(), 1u);
  EXPECT_EQ(mail->attachments[0].bytes, document);
  EXPECT_FALSE(mail->attachments[0].name.empty());
  // The attachment name must be a bare file name, with neither a backslash nor a slash.
  EXPECT_EQ(mail->attachments[0].name.find_first_of("\\/"), std::string::npos) << mail->attachments[0].name;
}

}  // namespace
