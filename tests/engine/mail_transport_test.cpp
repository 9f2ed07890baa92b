// The mail transport and message builder against a real SMTP server on 127.0.0.1: what the
// server receives, decoded as a mail reader decodes it, and what each refusal reads as.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/globalmemory.h"
#include "engine/mail/mail_exceptions.h"
#include "engine/mail/mime_message.h"
#include "engine/mail/smtp_client.h"
#include "engine/mail/trusted_certificates.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/unique_fd.h"
#include "support/smtp_server.h"
#include "support/temp_machine.h"

namespace {

using platform::Utf8ToWide;
using platform::WideToUtf8;

class MailTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // WhyUnavailable returns empty text when the test server can run. Any other text skips every
    // test of this fixture with that reason, so a machine without the server reports skips instead
    // of failures.
    const std::string why = SmtpTestServer::WhyUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no SMTP server for the mail tests: " << why;
  }

  // The message of most tests: a subject, the four headers the action sets, a body.
  static void Fill(MimeMessage& message, const std::wstring& to) {
    message.SetHeader(L"Subject", L"Print file from ann");
    message.SetHeader(L"X-Mailer", L"Velloran");
    message.SetHeader(L"To", to);
    message.SetHeader(L"From", L"Velloran <printers@example.com>");
    message.SetBody(L"Please find attached a raw print file");
  }

  // Each call builds its own client, so each send is a separate connection. The message is
  // exported into a GlobalMemory block and sent with a fixed envelope sender written as a display
  // name with an address; the tests expect the server to record only the address part.
  static void Send(const SmtpTestServer& server, const MimeMessage& message, const std::vector<std::wstring>& to,
                   platform::DWORD options = 0, const std::wstring& account = L"", const std::wstring& password = L"") {
    SMTPClient client(L"127.0.0.1", server.Port(), options);
    // An empty account skips Authenticate entirely. The tests that log in pass both kAuthenticate
    // and an account.
    if (!account.empty()) client.Authenticate(account, password);
    GlobalMemory block;
    message.ExportMessage(block);
    client.Send(L"Velloran <printers@example.com>", to, block);
  }

  // The text of the SMTPException that the body throws; fails the test when it throws none.
  template <typename Body>
  static std::string SmtpFailure(Body body) {
    // Only SMTPException is caught, so any other exception escapes and fails the test. If the body
    // returns normally, the empty string returned also makes the caller's comparisons fail.
    try {
      body();
    } catch (const SMTPException& e) {
      // The wide message is converted to UTF-8 so tests can compare it with narrow literals that
      // hold non-ASCII text.
      return WideToUtf8(e.GetMessage());
    }
    ADD_FAILURE() << "no SMTPException";
    return std::string();
  }

  // TrustOnThisMachine writes the PEM text to certificates/trusted.pem in the temporary machine,
  // the file TrustedCertificates adds beside the system bundle. The folder is created first
  // because ofstream does not create it.
  void TrustOnThisMachine(const std::string& certificate) {
    std::filesystem::create_directories(machine_.Path("certificates"));
    std::ofstream(machine_.Path("certificates/trusted.pem")) << certificate;
  }

  // Each test gets its own TempMachine, so a certificate trusted in one test is not present in
  // another.
  TempMachine machine_;
};

TEST_F(MailTransportTest, TheServerReceivesHeadersRecipientsBodyAndAttachmentAsBuilt) {
  SmtpTestServer server({});
  std::string bytes;
  // This builds 768 bytes that run through every byte value three times, including NUL, CR, LF and
  // values above 127. The attachment only comes back equal if its encoding carries arbitrary bytes
  // unchanged.
  for (int i = 0; i < 256 * 3; ++i) bytes += static_cast<char>(i % 256);
  // Lines that start with a dot, and a line holding a lone dot, would end or alter the SMTP data
  // unless the transport guards them. The non-ASCII text and the 200-character run test encoding
  // and line length.
  const std::wstring body =
      L"First line\n.a line that starts with a dot\n.\nnon-ASCII: \u00e9t\u00e9 \u20ac\n" + std::wstring(200, L'x');
  // The subject is long enough to need folding, holds characters that need encoding, and includes
  // 30 ü in a row as one long word.
  const std::wstring subject = L"R\u00e9sum\u00e9 of the quarter " + std::wstring(40, L'w') + L" " +
                               std::wstring(30, L'\u00fc') + L" and more words to fold";
  // The separators mix ";" and ",", and a quoted display name contains a comma. A split on every
  // comma would cut "Doe, Ann" in two.
  const std::wstring to = L"\"Doe, Ann\" <ann@example.com>; bob@example.com, Ren\u00e9e <renee@example.com>";

  MimeMessage message;
  Fill(message, to);
  message.SetHeader(L"Subject", subject);
  message.SetBody(body);
  message.AttachData(bytes, L"Bericht \u00fcber Q1.prn");
  // The envelope recipients are given apart from the To header. The server is expected to see only
  // their bare addresses.
  Send(server, message, {L"\"Doe, Ann\" <ann@example.com>", L"bob@example.com", L"Ren\u00e9e <renee@example.com>"});

  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->sender, "printers@example.com");
  EXPECT_EQ(mail->recipients, (std::vector<std::string>{"ann@example.com", "bob@example.com", "renee@example.com"}));
  EXPECT_EQ(mail->Header("Subject"), WideToUtf8(subject));
  EXPECT_EQ(mail->Header("X-Mailer"), "Velloran");
  // The To header comes back with the semicolon turned into ", ", while the quoted comma stays
  // inside its name.
  EXPECT_EQ(mail->Header("To"), "\"Doe, Ann\" <ann@example.com>, bob@example.com, Ren\u00e9e <renee@example.com>");
  EXPECT_EQ(mail->Header("From"), "Velloran <printers@example.com>");
  // The test never sets Date or Message-ID, so these checks show they are added on the way to the
  // server.
  EXPECT_TRUE(mail->Header("Date"));
  EXPECT_TRUE(mail->Header("Message-ID"));
  EXPECT_EQ(mail->body, WideToUtf8(body));
  ASSERT_EQ(mail->attachments.size(), 1u);
  EXPECT_EQ(mail->attachments[0].name, "Bericht \u00fcber Q1.prn");
  EXPECT_EQ(mail->attachments[0].bytes, bytes);
  // The loop walks the raw message one CR LF at a time and steps two bytes past each one. If no CR
  // LF is found, the ASSERT stops the loop before end + 2 is computed from npos; otherwise each
  // line must be at most 998 characters, the mail line limit.
  for (std::size_t start = 0, end; start < mail->raw.size(); start = end + 2) {
    end = mail->raw.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    EXPECT_LE(end - start, 998u) << "no line is longer than mail allows";
  }
}

TEST_F(MailTransportTest, LineBreaksInHeaderValuesNeverStartAHeaderOfTheirOwn) {
  SmtpTestServer server({});
  // The To value carries CR LF followed by text shaped like a Bcc header.
  const std::wstring to = L"ann@example.com\r\nBcc: eve@example.com";
  MimeMessage message;
  Fill(message, to);
  message.SetHeader(L"Subject", L"Job 12\r\nBcc: eve@example.com\nX-Injected: yes");
  // In an attachment name the line break is dropped rather than replaced, so this name arrives as
  // "job.prnContent-Type: text/html".
  message.AttachData("data", L"job.prn\r\nContent-Type: text/html");
  // Line breaks in header values do not refuse the send; they are rewritten, and the mail is
  // delivered.
  EXPECT_NO_THROW(Send(server, message, {L"ann@example.com"}));

  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  // A count of zero for Bcc and X-Injected shows that no line break reached the header block as a
  // header of its own.
  EXPECT_EQ(mail->HeaderCount("Bcc"), 0u);
  EXPECT_EQ(mail->HeaderCount("X-Injected"), 0u);
  EXPECT_EQ(mail->Header("Subject"), "Job 12  Bcc: eve@example.com X-Injected: yes");
  ASSERT_EQ(mail->attachments.size(), 1u);
  EXPECT_EQ(mail->attachments[0].name, "job.prnContent-Type: text/html");
  EXPECT_EQ(mail->attachments[0].bytes, "data");
}

TEST_F(MailTransportTest, ALineBreakInTheRecipientsNeverReachesTheServerAsACommand) {
  SmtpTestServer server({});
  MimeMessage message;
  Fill(message, L"ann@example.com");
  const std::string failure =
      SmtpFailure([&] { Send(server, message, {L"ann@example.com\r\nRCPT TO:eve@example.com"}); });
  // rfind with a start of 0 only matches the prefix at position 0, so comparing the result with 0
  // is a starts-with check.
  EXPECT_EQ(failure.rfind("SocketTools smtp error: ", 0), 0u) << failure;
  EXPECT_EQ(server.MessageCount(), 0u);
}

TEST_F(MailTransportTest, AuthenticatesWithTheAccountAndRefusesAWrongPassword) {
  // The account is given as name:password. The password holds a space and é, so login only
  // succeeds if it reaches the server intact as UTF-8.
  SmtpTestServer server({.account = "printers:s3cret \u00e9"});
  MimeMessage message;
  Fill(message, L"ann@example.com");

  Send(server, message, {L"ann@example.com"}, SMTPClient::kAuthenticate, L"printers", L"s3cret \u00e9");
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->login, "printers");

  // A second send with the wrong password must fail with 535, the reply code servers give when
  // authentication fails.
  const std::string failure = SmtpFailure(
      [&] { Send(server, message, {L"ann@example.com"}, SMTPClient::kAuthenticate, L"printers", L"wrong"); });
  EXPECT_EQ(failure.rfind("SocketTools smtp error: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("535"), std::string::npos) << failure;
  // The count stays at 1: only the first send, with the correct login, delivered.
  EXPECT_EQ(server.MessageCount(), 1u);
}

TEST_F(MailTransportTest, AServerThatOffersNoAuthenticationStillTakesTheMail) {
  SmtpTestServer server({});
  MimeMessage message;
  Fill(message, L"ann@example.com");
  // kAuthenticate with credentials still delivers to a server that offers no authentication. The
  // empty login shows no login was attempted.
  Send(server, message, {L"ann@example.com"}, SMTPClient::kAuthenticate, L"printers", L"s3cret");
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->login, "");
}

TEST_F(MailTransportTest, StartTlsChecksTheServerCertificateUnlessTheMachineTrustsIt) {
  // The server's certificate is not in any trusted bundle yet, so the first send must fail
  // verification.
  SmtpTestServer server({.account = "printers:s3cret", .startTls = true});
  MimeMessage message;
  Fill(message, L"ann@example.com");
  const auto send = [&] {
    Send(server, message, {L"ann@example.com"}, SMTPClient::kAuthenticate | SMTPClient::kSecureConnection, L"printers",
         L"s3cret");
  };

  const std::string refused = SmtpFailure(send);
  EXPECT_EQ(refused.rfind("SocketTools smtp error: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("certificate"), std::string::npos) << refused;
  EXPECT_EQ(server.MessageCount(), 0u);

  // After the server's own certificate is trusted through the machine file, the same send
  // succeeds. The encrypted flag shows the mail went over TLS, and the login happened on that
  // connection.
  TrustOnThisMachine(server.Certificate());
  send();
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->encrypted);
  EXPECT_EQ(mail->login, "printers");
}

TEST_F(MailTransportTest, ASecureConnectionToAServerWithoutTlsSendsNothing) {
  // This server has an account but no STARTTLS. Asking for kSecureConnection fails instead of
  // continuing in plain text, and nothing is delivered.
  SmtpTestServer server({.account = "printers:s3cret"});
  MimeMessage message;
  Fill(message, L"ann@example.com");
  const std::string failure = SmtpFailure([&] {
    Send(server, message, {L"ann@example.com"}, SMTPClient::kAuthenticate | SMTPClient::kSecureConnection, L"printers",
         L"s3cret");
  });
  EXPECT_EQ(failure.rfind("SocketTools smtp error: ", 0), 0u) << failure;
  EXPECT_EQ(server.MessageCount(), 0u);
}

TEST_F(MailTransportTest, ARefusedRecipientFailsTheSendWithTheServersReply) {
  SmtpTestServer server({.refusedRecipients = {"nobody@example.com"}});
  MimeMessage message;
  Fill(message, L"ann@example.com, nobody@example.com");
  const std::string failure = SmtpFailure([&] { Send(server, message, {L"ann@example.com", L"nobody@example.com"}); });
  EXPECT_EQ(failure.rfind("SocketTools smtp error: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("550 5.1.1 <nobody@example.com>: Recipient address rejected"), std::string::npos) << failure;
  EXPECT_EQ(server.MessageCount(), 0u);
}

// The sender is held to the same rule as the recipients: beyond ASCII only where the server
// offers SMTPUTF8, and both reach such a server as they are.
TEST_F(MailTransportTest, AnEnvelopeAddressBeyondAsciiNeedsAServerThatOffersSmtpUtf8) {
  MimeMessage message;
  Fill(message, L"ann@example.com");
  GlobalMemory block;
  // The message is exported once and reused for every connection below.
  message.ExportMessage(block);
  const auto send = [&](const SmtpTestServer& server, const std::wstring& from, const std::wstring& to) {
    // A temporary client with options 0 connects, sends without authentication and is gone after
    // the call.
    SMTPClient(L"127.0.0.1", server.Port(), 0).Send(from, {to}, block);
  };

  SmtpTestServer plain({});
  // A sender beyond ASCII is refused before any mail is sent. The error names the bare address,
  // without its display name.
  EXPECT_EQ(SmtpFailure([&] { send(plain, L"Dr\u00fccker <dr\u00fccker@example.com>", L"ann@example.com"); }),
            "SocketTools smtp error: The server does not take addresses beyond ASCII (it offers no SMTPUTF8): "
            "dr\u00fccker@example.com; no mail was sent");
  // A recipient domain beyond ASCII is refused the same way.
  EXPECT_EQ(SmtpFailure([&] { send(plain, L"printers@example.com", L"Ann <ann@b\u00fccher.example>"); }),
            "SocketTools smtp error: The server does not take addresses beyond ASCII (it offers no SMTPUTF8): "
            "ann@b\u00fccher.example; no mail was sent");
  EXPECT_EQ(plain.MessageCount(), 0u);

  // A server offering SMTPUTF8 takes both the sender and the recipient and records them as UTF-8
  // bytes.
  SmtpTestServer international({.smtpUtf8 = true});
  send(international, L"Dr\u00fccker <dr\u00fccker@example.com>", L"j\u00f6rg@example.com");
  const auto mail = international.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->sender, "dr\u00fccker@example.com");
  EXPECT_EQ(mail->recipients, std::vector<std::string>{"j\u00f6rg@example.com"});
}

TEST_F(MailTransportTest, NoServerListeningGivesTheConnectionsText) {
  // A port that was free a moment ago and that nothing listens on now.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  {
    const platform::UniqueFd probe(socket(AF_INET, SOCK_STREAM, 0));
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
  }
  // ntohs turns the port from network byte order into a host integer.
  const int port = ntohs(address.sin_port);

  // Constructing the client already connects, so the failure comes from the constructor without
  // any Send.
  const std::string failure = SmtpFailure([&] { SMTPClient client(L"127.0.0.1", port, 0); });
  const std::string start = "SocketTools smtp error: Failed to connect to 127.0.0.1 port " + std::to_string(port);
  EXPECT_EQ(failure.rfind(start, 0), 0u) << failure;
  EXPECT_TRUE(failure.ends_with(": Couldn't connect to server")) << failure;
}

TEST_F(MailTransportTest, APortOutsideTheRangeOfPortsIsRefusedBeforeConnecting) {
  // -1 and 65536 sit just outside 1 to 65535, and the third value is far beyond it. 0 is left out
  // because the message allows it as the default.
  for (const int port : {-1, 65536, 1215752191}) {
    // The text is the range message, not a connection failure, so the port was refused before any
    // connection was tried.
    EXPECT_EQ(SmtpFailure([&] { SMTPClient client(L"127.0.0.1", port, 0); }),
              "SocketTools smtp error: The remote port must be from 1 to 65535, or 0 for the default")
        << port;
  }
}

TEST(TrustedCertificatesTest, TheMachinesCertificatesComeBesideTheSystemsNotInTheirPlace) {
  TempMachine machine;
  std::ofstream(machine.Path("system.pem")) << "SYSTEM AUTHORITIES\n";
  // When there is no machine file, the function returns empty text, and the system's own bundle is
  // the one used.
  EXPECT_EQ(mail::TrustedCertificates(machine.Path("system.pem")), "") << "without a file the system's bundle serves";
  std::filesystem::create_directories(machine.Path("certificates"));
  std::ofstream(machine.Path("certificates/trusted.pem")) << "MACHINE CERTIFICATE\n";
  // Once the machine file exists, the result is the system bundle's text, an added newline, then
  // the machine's certificate, so the system's authorities are kept.
  EXPECT_EQ(mail::TrustedCertificates(machine.Path("system.pem")), "SYSTEM AUTHORITIES\n\nMACHINE CERTIFICATE\n");
}

TEST(MimeMessageTest, AHeaderNameNoHeaderCanHaveIsAMimeErrorAtItsLineAndACodeWithoutTextIsUnknown) {
  MimeMessage message;
  // The four names are empty, hold a space, end in a colon and hold CR LF. Each must throw
  // MimeException with the same text.
  for (const wchar_t* name : {L"", L"X Mailer", L"Subject:", L"To\r\nBcc"}) {
    try {
      message.SetHeader(name, L"value");
      ADD_FAILURE() << "accepted " << WideToUtf8(name);
    } catch (const MimeException& e) {
      EXPECT_EQ(e.GetMessage(),
                L"SocketTools mime error: A header name must be printable ASCII characters other than the colon "
                L"(sendmail.cpp-298)");
    }
  }
  // A code with no known text gives the unknown-error message. MimeException still appends its
  // source tag, while an SMTPException built from nullopt has none.
  EXPECT_EQ(MimeException(0xBAD).GetMessage(), L"Unknown error returned from SocketTools (sendmail.cpp-292)");
  EXPECT_EQ(SMTPException(std::nullopt).GetMessage(), L"Unknown error returned from SocketTools");
}

TEST(MimeMessageTest, AFileThatCannotBeReadIsAWin32ErrorAndAttachesNothing) {
  TempMachine machine;
  std::filesystem::create_directories(machine.Path("folder"));
  struct Case {
    std::string what;
    std::wstring path;
    platform::DWORD code;
  };
  const Case cases[] = {
      {"a missing file", platform::ToWindowsPath(machine.Path("missing.prn")), 2},
      {"a folder", platform::ToWindowsPath(machine.Path("folder")), 5},
      {"an empty path", L"", 3},
  };
  for (const Case& c : cases) {
    MimeMessage message;
    try {
      message.AttachFile(c.path, L"job.prn");
      ADD_FAILURE() << c.what << " was attached";
    } catch (const Win32Exception& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code) << c.what;
      EXPECT_NE(e.GetMessage().find(L"(sendmail.cpp - 346)"), std::wstring::npos) << c.what;
    }
    // After a failed AttachFile the composed message has no Content-Disposition, so the failure
    // leaves no partial attachment part.
    EXPECT_EQ(message.Compose().find("Content-Disposition"), std::string::npos) << c.what;
  }
}

}  // namespace
