// The mail action: what a run mails for a job (through a real SMTP server on 127.0.0.1), what
// stops it, and how it is stored.
#include "engine/actions/sendmail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "config_fixture.h"
#include "engine/config/settings.h"
#include "engine/mail/mail_exceptions.h"
#include "platform/accounts/account_name.h"
#include "platform/codepage.h"
#include "platform/crypto/machine_key.h"
#include "probe_action.h"
#include "support/smtp_server.h"
#include "support/whole_file.h"

namespace {

using platform::WideToUtf8;

class SendMailRun : public ConfigTest {
 protected:
  void SetUp() override {
    const std::string why = SmtpTestServer::WhyUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no SMTP server for the mail tests: " << why;
    std::filesystem::create_directories(machine_.Path("spool"));
    for (int i = 0; i < 5000; ++i) printFile_ += static_cast<char>((i * 7) % 256);
    std::ofstream(machine_.Path("spool/00012.spl"), std::ios::binary) << printFile_;
    job_->PutID(12);
    job_->PutUserName(L"ann");
    job_->PutDocument(L"Quarterly report.doc");
    job_->PutPrintFilePath(WindowsPath("spool/00012.spl"));
  }

  static SendMail MailTo(const SmtpTestServer& server, const std::wstring& to) {
    SendMail mail;
    mail.Server = L"127.0.0.1";
    mail.RemotePort = server.Port();
    mail.From = L"Velloran <printers@example.com>";
    mail.To = to;
    return mail;
  }

  std::string LogText() const { return ReadWholeFile(machine_.Path("test.log")); }

  // "drop" with "kept.txt" (holding "kept"), beside "rootonly" with "secret.txt".
  void MakeDropBesideARootOnlyFolder() {
    std::filesystem::create_directories(machine_.Path("drop"));
    std::filesystem::create_directories(machine_.Path("rootonly"));
    std::ofstream(machine_.Path("rootonly/secret.txt")) << "root only";
    std::ofstream(machine_.Path("drop/kept.txt")) << "kept";
  }

  struct AttachmentCase {
    std::wstring attachment;
    std::wstring document;
    std::wstring refusal;
  };

  // Each case fails the action with its refusal and sends nothing; then the attachment template
  // of a file that may be mailed ("kept.txt" in it, holding "kept") still attaches it.
  void ExpectRefusedThenKeptAttaches(const SmtpTestServer& server, const std::vector<AttachmentCase>& cases,
                                     const std::wstring& keptTemplate) {
    for (const AttachmentCase& c : cases) {
      SCOPED_TRACE(WideToUtf8(c.attachment + L" with " + c.document));
      SendMail action = MailTo(server, L"ann@example.com");
      action.Attachment = c.attachment;
      job_->PutDocument(c.document);
      try {
        action.Run(job_, true);
        ADD_FAILURE() << "the run did not fail";
      } catch (const Exception& e) {
        EXPECT_NE(e.GetMessage().find(c.refusal), std::wstring::npos) << WideToUtf8(e.GetMessage());
      }
    }
    EXPECT_EQ(server.MessageCount(), 0u);

    SendMail action = MailTo(server, L"ann@example.com");
    action.Attachment = keptTemplate;
    job_->PutDocument(L"kept.txt");
    action.Run(job_, true);
    const auto mail = server.Message(1);
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->attachments.size(), 1u);
    EXPECT_EQ(mail->attachments[0].bytes, "kept");
  }

  std::string printFile_;
  JobPtr job_ = NewJob();
};

TEST_F(SendMailRun, ANewActionMailsThePrintFileToTheTemplatedRecipients) {
  SmtpTestServer server({});
  SendMail action = MailTo(server, L"?UN?@example.com; audit@example.com");
  action.Run(job_, true);

  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->sender, "printers@example.com");
  EXPECT_EQ(mail->recipients, (std::vector<std::string>{"ann@example.com", "audit@example.com"}));
  EXPECT_EQ(mail->Header("Subject"), "Print file from ann");
  EXPECT_EQ(mail->Header("X-Mailer"), "Velloran");
  EXPECT_EQ(mail->Header("To"), "ann@example.com, audit@example.com");
  EXPECT_EQ(mail->Header("From"), "Velloran <printers@example.com>");
  EXPECT_EQ(mail->body, "Please find attached a raw print file sent by Velloran\nhttps://velloran.example/");
  ASSERT_EQ(mail->attachments.size(), 1u);
  EXPECT_EQ(mail->attachments[0].name, "00012.spl");
  EXPECT_EQ(mail->attachments[0].bytes, printFile_);
  EXPECT_EQ(mail->login, "");

  // The headers stand in the order they were set.
  const std::size_t subject = mail->raw.find("\r\nSubject: ");
  const std::size_t mailer = mail->raw.find("\r\nX-Mailer: ");
  const std::size_t to = mail->raw.find("\r\nTo: ");
  const std::size_t from = mail->raw.find("\r\nFrom: ");
  EXPECT_TRUE(mail->raw.starts_with("Subject: ") || subject < mailer);
  EXPECT_LT(mailer, to);
  EXPECT_LT(to, from);
  EXPECT_NE(LogText().find("Sending email."), std::string::npos);
}

TEST_F(SendMailRun, TheAttachmentNameAndTheSubjectAreTemplatesToo) {
  SmtpTestServer server({});
  SendMail action = MailTo(server, L"ann@example.com");
  action.Subject = L" \t Job ?ID?\r\n of ?UN?";
  action.AttachmentName = L"?DN?";
  action.Run(job_, true);

  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->Header("Subject"), "Job 12 of ann");
  ASSERT_EQ(mail->attachments.size(), 1u);
  EXPECT_EQ(mail->attachments[0].name, "Quarterly report.doc");
  EXPECT_EQ(mail->attachments[0].bytes, printFile_);
}

TEST_F(SendMailRun, AnAttachmentThatCannotBeReadFailsTheRunAndNothingIsSent) {
  SmtpTestServer server({});
  struct Case {
    const char* what;
    std::wstring attachment;
    platform::DWORD code;
  };
  const Case cases[] = {
      {"a file that does not exist", WindowsPath("spool/00013.spl"), 2},
      {"a path that expands to nothing", L"?NN?", platform::ERROR_INVALID_NAME},
      {"a folder", WindowsPath("spool"), 5},
  };
  for (const Case& c : cases) {
    SendMail action = MailTo(server, L"ann@example.com");
    action.Attachment = c.attachment;
    try {
      action.Run(job_, true);
      ADD_FAILURE() << c.what << ": the run did not fail";
    } catch (const Win32Exception& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code) << c.what;
      EXPECT_TRUE(e.GetMessage().ends_with(L"(sendmail.cpp - 346)")) << c.what << ": " << WideToUtf8(e.GetMessage());
    }
  }
  EXPECT_EQ(server.MessageCount(), 0u);

  SendMail withoutAttachment = MailTo(server, L"ann@example.com");
  withoutAttachment.Attachment.clear();
  withoutAttachment.Run(job_, true);
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->attachments.empty());
}

// An attachment other than the job's print file is read as Write File writes: job values cannot
// lead it out of the folder that its template's own text names, no link is followed below that
// folder, and a file of several names is refused, and so is another account's file in a folder
// that others may change; nothing is sent then.
TEST_F(SendMailRun, AnAttachmentBuiltFromJobValuesStaysBelowItsTemplatesFolder) {
  SmtpTestServer server({});
  MakeDropBesideARootOnlyFolder();
  std::filesystem::create_symlink(machine_.Path("rootonly/secret.txt"), machine_.Path("drop/link.txt"));
  std::filesystem::create_hard_link(machine_.Path("rootonly/secret.txt"), machine_.Path("drop/alias.txt"));
  const std::wstring folder = WindowsPath("drop");
  const std::wstring attachment = folder + L"\\?DN?";
  std::vector<AttachmentCase> cases = {
      {attachment, L"..\\rootonly\\secret.txt",
       L"Send Mail action: the name \"..\" in the path " + folder +
           L"\\..\\rootonly\\secret.txt comes from the job's value ?DN?"},
      {attachment, L"../rootonly/secret.txt", L"comes from the job's value ?DN?"},
      // The folder of "drop?DN?" is the one above it: a ".." of the value climbed no higher.
      {folder + L"?DN?", L"x\\..\\rootonly\\secret.txt", L"comes from the job's value ?DN?"},
      {attachment, L"", L"ends in a separator and names no file"},
      {attachment, L"link.txt", L"code:681 "},
      {attachment, L"alias.txt", L"code:5 "},
  };
  if (geteuid() == 0) {  // only root gives a file away
    std::filesystem::permissions(machine_.Path("drop"), std::filesystem::perms(01777));
    std::ofstream(machine_.Path("drop/planted.txt")) << "planted";
    ASSERT_EQ(chown(machine_.Path("drop/planted.txt").c_str(), 65534, 65534), 0);
    cases.push_back({attachment, L"planted.txt",
                     folder + L"\\planted.txt is not used: it belongs to the account " + platform::AccountName(65534)});
  }
  ExpectRefusedThenKeptAttaches(server, cases, attachment);
}

// A template whose own text names no root: its job values count from where the service runs
// (the machine root, which holds the machine key), so they may not climb out of its relative
// folder, nor name a drive without a backslash where the template names no folder at all.
TEST_F(SendMailRun, AJobValueCannotLeadARelativeAttachmentOutOfItsFolderNorGiveItARoot) {
  SmtpTestServer server({});
  MakeDropBesideARootOnlyFolder();
  std::wstring drop = std::filesystem::relative(machine_.Path("drop")).wstring();
  std::replace(drop.begin(), drop.end(), L'/', L'\\');
  const std::wstring secret = WindowsPath("rootonly/secret.txt");
  ExpectRefusedThenKeptAttaches(server,
                                {
                                    {drop + L"\\?DN?", L"..\\rootonly\\secret.txt", L"comes from the job's value"},
                                    {L"?DN?", L"C:" + secret.substr(3), L"comes from the job's values"},
                                    {L"?DN?", drop + L"\\..\\rootonly\\secret.txt", L"comes from the job's value"},
                                    {L"C:?DN?", secret.substr(3), L"comes from the job's values"},
                                },
                                drop + L"\\?DN?");
}

TEST_F(SendMailRun, LogsOnOverStartTlsWithTheStoredAccountAndReportsTheServersRefusals) {
  SmtpTestServer server({.account = "printers:s3cret", .startTls = true, .refusedRecipients = {"nobody@example.com"}});
  std::filesystem::create_directories(machine_.Path("certificates"));
  std::ofstream(machine_.Path("certificates/trusted.pem")) << server.Certificate();
  SendMail action = MailTo(server, L"ann@example.com");
  action.UseNameAndPassword = true;
  action.UseSecureConnection = true;
  action.UserName = L"printers";
  action.Password = L"s3cret";
  action.Run(job_, true);
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->encrypted);
  EXPECT_EQ(mail->login, "printers");

  const auto failure = [&](SendMail changed) {
    try {
      changed.Run(job_, true);
    } catch (const SMTPException& e) {
      return WideToUtf8(e.GetMessage());
    }
    return std::string("no SMTPException");
  };
  SendMail wrongPassword = action;
  wrongPassword.Password = L"guess";
  EXPECT_TRUE(failure(wrongPassword).starts_with("SocketTools smtp error: ")) << failure(wrongPassword);
  SendMail refusedRecipient = action;
  refusedRecipient.To = L"nobody@example.com";
  EXPECT_NE(failure(refusedRecipient).find("Recipient address rejected"), std::string::npos);
  EXPECT_EQ(server.MessageCount(), 1u);
}

// The recipient template is split into its addresses before each is filled in: a job value
// (a user name holding list separators or angle brackets) never adds a recipient nor chooses
// one, while a variable whose filter holds a separator stays one address.
TEST_F(SendMailRun, AJobValueNeverAddsARecipient) {
  SmtpTestServer server({});
  SendMail action = MailTo(server, L"?UN?@example.test; audit@example.com");
  const auto refusal = [&](const std::wstring& userName) {
    job_->PutUserName(userName);
    try {
      action.Run(job_, true);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    return std::wstring(L"mailed");
  };
  EXPECT_EQ(refusal(L"victim@example.test, attacker@evil.test;x"),
            L"Send Mail action: the job's values make the recipient ?UN?@example.test several addresses: "
            L"victim@example.test, attacker@evil.test;x@example.test; no mail was sent (sendmail.cpp-152)");
  EXPECT_EQ(refusal(L"x <attacker@evil.test> "),
            L"Send Mail action: the job's values choose the address of the recipient ?UN?@example.test: "
            L"x <attacker@evil.test> @example.test; no mail was sent (sendmail.cpp-156)");
  EXPECT_EQ(server.MessageCount(), 0u);

  job_->PutUserName(L"ann");
  job_->PutDocument(L"bob smith");
  SendMail filtered =
      MailTo(server, L"?DN|replace ' ' ';'|replace ';' '.'?@example.com, \"Audit, Team\" <audit@example.com>");
  filtered.Run(job_, true);
  const auto mail = server.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->recipients, (std::vector<std::string>{"bob.smith@example.com", "audit@example.com"}));
  EXPECT_EQ(mail->Header("To"), "bob.smith@example.com, \"Audit, Team\" <audit@example.com>");
}

// A job value that holds a quote, a backslash or a parenthesis: inside a quoted local part of
// the administrator's it stays there, escaped; anywhere else it fails the action, so that an
// open quote never carries over into the addresses behind it, and a comment never swallows the
// template's domain (a server reads "victim@evil.test(@corp.example" as victim@evil.test).
TEST_F(SendMailRun, AQuoteInAJobValueStaysInsideItsQuotedLocalPartOrFailsTheAction) {
  SmtpTestServer server({});
  struct Case {
    const char* what;
    std::wstring to;
    std::wstring userName;
    std::wstring document;
    std::vector<std::string> recipients;  // empty: the action fails and nothing is sent
    std::string toHeader;
  };
  const Case cases[] = {
      {"a quote that would open a string over the next address",
       L"?UN?@corp.example, ?UN?.boss@corp.example",
       L"q\",evil@attacker.example,",
       L"report.doc",
       {},
       ""},
      {"a quote that would fold the audit copy into one address",
       L"?DN?@corp.example, audit@corp.example",
       L"ann",
       L"x\"",
       {},
       ""},
      {"a backslash outside quotes", L"?UN?@corp.example", L"corp\\ann", L"report.doc", {}, ""},
      {"a comment that swallows the domain", L"?UN?@corp.example", L"victim@evil.example(", L"report.doc", {}, ""},
      {"a comment inside the angle brackets", L"<?UN?@corp.example>", L"victim@evil.example(", L"report.doc", {}, ""},
      {"the administrator's comment closed by a job value",
       L"audit@corp.example (for ?DN?)",
       L"ann",
       L"x) victim@evil.example (",
       {},
       ""},
      {"a quote and a backslash inside the administrator's quotes",
       L"\"?UN?\"@corp.example, \"Audit ?DN?\" <audit@corp.example>",
       L"q\",evil@attacker.example,\\(",
       L"x\")",
       {"\"q\\\",evil@attacker.example,\\\\(\"@corp.example", "audit@corp.example"},
       "\"q\\\",evil@attacker.example,\\\\(\"@corp.example, \"Audit x\\\")\" <audit@corp.example>"},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SendMail action = MailTo(server, c.to);
    job_->PutUserName(c.userName);
    job_->PutDocument(c.document);
    if (c.recipients.empty()) {
      try {
        action.Run(job_, true);
        ADD_FAILURE() << c.what << ": the run did not fail";
      } catch (const Exception& e) {
        EXPECT_NE(e.GetMessage().find(L"put a quote, backslash or parenthesis outside quotes"), std::wstring::npos)
            << c.what << ": " << WideToUtf8(e.GetMessage());
      }
      EXPECT_EQ(server.MessageCount(), sent) << c.what;
      continue;
    }
    action.Run(job_, true);
    const auto mail = server.Message(++sent);
    ASSERT_TRUE(mail) << c.what;
    EXPECT_EQ(mail->recipients, c.recipients) << c.what;
    EXPECT_EQ(mail->Header("To"), c.toHeader) << c.what;
  }
}

// Every envelope address, once the job's values fill it, is one mailbox: a value that adds an
// "@", a source route or a blank would let a server route the mail away from the template's
// domain, and one that empties a part or makes it longer than a server must take would have
// the server refuse or cut it, so it fails the action and nothing reaches the server. "%" and
// "!" are a local part's own characters, and a value inside the administrator's quotes stays
// quoted.
TEST_F(SendMailRun, EveryRecipientIsOneMailboxOnceTheJobsValuesFillIt) {
  SmtpTestServer server({});
  // Labels of 63 octets, the most a label holds.
  const auto labels = [](int count) {
    std::wstring domain = std::wstring(63, L'd');
    while (--count > 0) domain += L"." + std::wstring(63, L'd');
    return domain;
  };
  struct Case {
    std::wstring to;
    std::wstring userName;
    std::vector<std::string> recipients;  // empty: the action fails and nothing is sent
    std::wstring reason = L" (a local part, one @ and a domain)";
  };
  const Case cases[] = {
      {L"?UN?@corp.example", L"evil@attacker.example", {}},
      {L"?UN?@corp.example", L"@attacker.example:evil", {}},
      {L"<?UN?@corp.example>", L"@attacker.example:evil", {}},
      {L"?UN?@corp.example", L"evil attacker.example", {}},
      {L"?UN?@corp.example", L"evil\tattacker.example", {}},
      {L"?UN?@corp.example", L"", {}},
      {L"\"?UN?\"@corp.example", L"", {}},
      {L"?UN?@corp.example", L"evil.", {}},
      {L"Ann <?UN?@corp.example>", L"evil@attacker.example", {}},
      {L"ann@?UN?", L"corp.example.", {}},
      {L"ann@?UN?", L"[127.0.0.1]:25", {}},
      {L"?UN?@corp.example", std::wstring(65, L'a'), {}, L": its local part is longer than 64 octets"},
      {L"ann@?UN?", labels(5), {}, L": its domain is longer than 255 octets"},
      {L"ann@?UN?", labels(4), {}, L": it is longer than 254 octets"},
      {L"?UN?@corp.example", L"ann%relay!x", {"ann%relay!x@corp.example"}},
      {L"\"?UN?\"@corp.example", L"evil@attacker.example", {"\"evil@attacker.example\"@corp.example"}},
      {L"\"?UN?\"@corp.example", L"evil attacker", {"\"evil attacker\"@corp.example"}},
      {L"Ann <?UN?@corp.example>, audit@[127.0.0.1]", L"ann.lee", {"ann.lee@corp.example", "audit@[127.0.0.1]"}},
      {L"?UN?@corp.example", std::wstring(64, L'a'), {std::string(64, 'a') + "@corp.example"}},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.to + L" with " + c.userName));
    SendMail action = MailTo(server, c.to);
    job_->PutUserName(c.userName);
    if (c.recipients.empty()) {
      try {
        action.Run(job_, true);
        ADD_FAILURE() << "the run did not fail";
      } catch (const Exception& e) {
        EXPECT_TRUE(e.GetMessage().starts_with(L"Send Mail action: the recipient " + c.to + L" gives the address "))
            << WideToUtf8(e.GetMessage());
        EXPECT_NE(e.GetMessage().find(L", which is no mailbox" + c.reason + L"; no mail was sent"), std::wstring::npos)
            << WideToUtf8(e.GetMessage());
      }
      EXPECT_EQ(server.MessageCount(), sent);
      continue;
    }
    action.Run(job_, true);
    const auto mail = server.Message(++sent);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->recipients, c.recipients);
  }
}

// A display name that a job value fills is written so that a reader shows it as a name and
// never takes it for the address: quoted when it holds what an atom cannot ("@", "."), encoded
// beyond ASCII, and left as it is when it is words only or already quoted.
TEST_F(SendMailRun, ADisplayNameFromAJobValueIsNeverReadAsAnAddress) {
  SmtpTestServer server({});
  struct Case {
    std::wstring to;
    std::wstring userName;
    std::string written;  // the To line as the message holds it; empty where it is encoded
    std::string read;     // the To header as a mail reader gives it back
  };
  const Case cases[] = {
      {L"?UN? <boss@corp.example>", L"evil@attacker.example", "To: \"evil@attacker.example\" <boss@corp.example>",
       "\"evil@attacker.example\" <boss@corp.example>"},
      {L"Ann ?UN? <boss@corp.example>", L"B. Lee", "To: \"Ann B. Lee\" <boss@corp.example>",
       "\"Ann B. Lee\" <boss@corp.example>"},
      {L"\"Doe, Ann\" ?UN? <boss@corp.example>", L"x@y", "To: \"Doe, Ann x@y\" <boss@corp.example>",
       "\"Doe, Ann x@y\" <boss@corp.example>"},
      {L"\"?UN?\" <boss@corp.example>", L"evil@attacker.example", "To: \"evil@attacker.example\" <boss@corp.example>",
       "\"evil@attacker.example\" <boss@corp.example>"},
      {L"?UN? <boss@corp.example>", L"Ann Lee", "To: Ann Lee <boss@corp.example>", "Ann Lee <boss@corp.example>"},
      {L"?UN? <boss@corp.example>", L"J\u00f6rg evil@attacker.example", "",
       "\"J\u00f6rg evil@attacker.example\" <boss@corp.example>"},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.to + L" with " + c.userName));
    job_->PutUserName(c.userName);
    MailTo(server, c.to).Run(job_, true);
    const auto mail = server.Message(++sent);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->recipients, std::vector<std::string>{"boss@corp.example"});
    if (!c.written.empty()) {
      EXPECT_NE(mail->raw.find("\r\n" + c.written + "\r\n"), std::string::npos) << mail->raw;
    }
    EXPECT_EQ(mail->Header("To"), c.read);
  }
}

// A long document name in the subject, a display name and the attachment's name keeps every
// line of the message short: the headers fold between words, a word too long for any line goes
// as encoded words, and the file name goes in numbered sections. A mail reader puts each back
// together whole.
TEST_F(SendMailRun, ALongDocumentNameReadsBackWholeFromShortLines) {
  SmtpTestServer server({});
  std::wstring plain;
  std::wstring beyondAscii;
  while (plain.size() < 1500) plain += L"Quarterly report " + std::to_wstring(plain.size()) + L" ";
  while (beyondAscii.size() < 1500) beyondAscii += L"Bericht \u00fcber Q" + std::to_wstring(beyondAscii.size()) + L" ";
  std::size_t sent = 0;
  for (const std::wstring& document : {plain + L".doc", beyondAscii + L".doc", std::wstring(1500, L'q') + L".doc"}) {
    SCOPED_TRACE(WideToUtf8(document.substr(0, 20)));
    SendMail action = MailTo(server, L"?DN? <ann@example.com>");
    action.Subject = L"?DN?";
    action.AttachmentName = L"?DN?";
    job_->PutDocument(document);
    action.Run(job_, true);
    const auto mail = server.Message(++sent);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->Header("Subject"), WideToUtf8(CleanHeaderValue(document)));
    // A mail reader that follows the rules joins adjacent encoded words; Python's keeps the blank
    // between them, so the name is compared without its blanks.
    const auto withoutBlanks = [](std::string text) {
      std::erase(text, ' ');
      return text;
    };
    EXPECT_EQ(withoutBlanks(mail->Header("To").value_or("")),
              withoutBlanks("\"" + WideToUtf8(document) + "\"<ann@example.com>"));
    EXPECT_EQ(mail->recipients, std::vector<std::string>{"ann@example.com"});
    ASSERT_EQ(mail->attachments.size(), 1u);
    EXPECT_EQ(mail->attachments[0].name, WideToUtf8(document));
    for (std::size_t start = 0, end; start < mail->raw.size(); start = end + 2) {
      end = mail->raw.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(end - start, 78u) << mail->raw.substr(start, end - start);
    }
  }
}

// An address beyond ASCII goes only to a server that offers SMTPUTF8; any other server would
// take it without the word that tells it how to read it, so the action fails and sends nothing.
TEST_F(SendMailRun, AnAddressBeyondAsciiGoesOnlyToAServerThatOffersSmtpUtf8) {
  job_->PutUserName(L"j\u00f6rg");
  SmtpTestServer plain({});
  try {
    MailTo(plain, L"?UN?@corp.example").Run(job_, true);
    ADD_FAILURE() << "the run did not fail";
  } catch (const SMTPException& e) {
    EXPECT_EQ(e.GetMessage(),
              L"SocketTools smtp error: The server does not take addresses beyond ASCII (it offers no SMTPUTF8): "
              L"j\u00f6rg@corp.example; no mail was sent");
  }
  EXPECT_EQ(plain.MessageCount(), 0u);

  SmtpTestServer international({.smtpUtf8 = true});
  MailTo(international, L"?UN?@corp.example").Run(job_, true);
  const auto mail = international.Message(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->recipients, std::vector<std::string>{"j\u00f6rg@corp.example"});
}

class SendMailFile : public ConfigTest {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::MakeMachineKey()); }

  // The first action of the first port of the configuration file, as a load reads it.
  std::shared_ptr<SendMail> LoadedAction() {
    settings_ = std::make_unique<Settings>();
    settings_->Load();
    return std::dynamic_pointer_cast<SendMail>(settings_->ports.portList.at(0)->list.actions.At(0));
  }

  std::unique_ptr<Settings> settings_;
};

TEST_F(SendMailFile, WritesEveryLeafInOrderAndThePasswordOnlyProtected) {
  WriteBytes(PortWithActions("<SendMail/>"));
  auto action = LoadedAction();
  ASSERT_TRUE(action);
  action->Server = L"smtp.example.com";
  action->RemotePort = 587;
  action->From = L"printers@example.com";
  action->To = L"?UN?@example.com";
  action->Body = L"Line 1\nLine <2> & \u00e9";
  action->AttachmentName = L"?DN?";
  action->UseNameAndPassword = true;
  action->UserName = L"printers";
  action->Password = L"s3cret p\u00e4ss";
  settings_->Save();

  const std::string saved = ReadBytes();
  const std::string expected =
      "\t\t\t\t\t<SendMail>\r\n"
      "\t\t\t\t\t\t<Server>smtp.example.com</Server>\r\n"
      "\t\t\t\t\t\t<RemotePort>587</RemotePort>\r\n"
      "\t\t\t\t\t\t<From>printers@example.com</From>\r\n"
      "\t\t\t\t\t\t<To>?UN?@example.com</To>\r\n"
      "\t\t\t\t\t\t<Subject>Print file from ?UN?</Subject>\r\n"
      "\t\t\t\t\t\t<Body>Line 1\r\nLine &lt;2&gt; &amp; \xC3\xA9</Body>\r\n"
      "\t\t\t\t\t\t<Attachment>?PF?</Attachment>\r\n"
      "\t\t\t\t\t\t<AttachmentName>?DN?</AttachmentName>\r\n"
      "\t\t\t\t\t\t<UseNameAndPassword>true</UseNameAndPassword>\r\n"
      "\t\t\t\t\t\t<UseSecureConnection>false</UseSecureConnection>\r\n"
      "\t\t\t\t\t\t<UserName>printers</UserName>\r\n"
      "\t\t\t\t\t\t<ProtectedPassword>";
  EXPECT_NE(saved.find(expected), std::string::npos) << saved;
  EXPECT_EQ(saved.find("s3cret"), std::string::npos) << "the password is never stored as typed";
  EXPECT_EQ(saved.find("<Password>"), std::string::npos);

  auto back = LoadedAction();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Password, L"s3cret p\u00e4ss");
  EXPECT_EQ(back->Body, L"Line 1\nLine <2> & \u00e9");
  EXPECT_EQ(back->RemotePort, 587);
  EXPECT_TRUE(back->UseNameAndPassword);
  EXPECT_FALSE(back->UseSecureConnection);
}

TEST_F(SendMailFile, ReadsLeavesInAnyOrderAndAnOlderPlainPasswordWhichTheNextSaveProtects) {
  WriteBytes(
      PortWithActions("<SendMail><Password>old plain</Password><UseSecureConnection>TRUE</UseSecureConnection>"
                      "<Unknown>ignored</Unknown><UseNameAndPassword>true</UseNameAndPassword><Server>smtp</Server>"
                      "<UserName>printers</UserName></SendMail>"));
  auto action = LoadedAction();
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Password, L"old plain");
  EXPECT_EQ(action->Server, L"smtp");
  EXPECT_TRUE(action->UseNameAndPassword);
  EXPECT_FALSE(action->UseSecureConnection) << "a boolean is true only for \"true\"";
  EXPECT_EQ(action->Subject, L"Print file from ?UN?") << "a missing leaf keeps its default";
  EXPECT_EQ(action->Attachment, L"?PF?");
  EXPECT_EQ(action->RemotePort, 0);

  settings_->Save();
  EXPECT_EQ(ReadBytes().find("old plain"), std::string::npos);
  auto back = LoadedAction();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Password, L"old plain");
}

TEST_F(SendMailFile, TheRemotePortIsTheNumberAtTheStartOfItsText) {
  const std::pair<const char*, std::int32_t> cases[] = {{"587", 587}, {"587x", 587}, {"", 0}, {"x25", 0}};
  for (const auto& [text, port] : cases) {
    WriteBytes(PortWithActions(std::string("<SendMail><RemotePort>") + text + "</RemotePort></SendMail>"));
    auto action = LoadedAction();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->RemotePort, port) << text;
  }
}

TEST(CleanHeaderValue, DropsLeadingBlanksAndEveryControlCharacterAndCutsAt997Units) {
  const std::wstring printable2000(2000, L'a');
  const std::wstring wideAtTheCut = std::wstring(996, L'a') + L"\U0001F600" + L"b";
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"  \tJob 12\r\n", L"Job 12"},           {L"Job\t12 \u00e9 ", L"Job12 \u00e9 "},  {L"\r\n\t ", L""}, {L"", L""},
      {printable2000, std::wstring(997, L'a')}, {wideAtTheCut, std::wstring(996, L'a')},
  };
  for (const auto& [text, clean] : cases) EXPECT_EQ(CleanHeaderValue(text), clean) << WideToUtf8(text.substr(0, 20));
}

}  // namespace
