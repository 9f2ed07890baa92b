#include "engine/actions/sendmail.h"

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "base/globalmemory.h"
#include "base/log.h"
#include "base/protected_password.h"
#include "base/stringtools.h"
#include "base/web_site.h"
#include "engine/delivery/template_folder.h"
#include "engine/mail/mail_addresses.h"
#include "engine/mail/mail_syntax.h"
#include "engine/mail/mailbox.h"
#include "engine/mail/mime_message.h"
#include "engine/mail/smtp_client.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "engine/templates/expand_template.h"
#include "engine/templates/template_variable_text.h"
#include "platform/codepage.h"

namespace {
constexpr wchar_t kSource[] = L"sendmail.cpp";

const Tag kSendMailTag("SendMail");
const Tag kServerTag("Server");
const Tag kRemotePortTag("RemotePort");
const Tag kFromTag("From");
const Tag kToTag("To");
const Tag kSubjectTag("Subject");
const Tag kBodyTag("Body");
const Tag kAttachmentTag("Attachment");
const Tag kAttachmentNameTag("AttachmentName");
const Tag kUseNameAndPasswordTag("UseNameAndPassword");
const Tag kUseSecureConnectionTag("UseSecureConnection");
const Tag kUserNameTag("UserName");
// The password as files written before it was protected hold it: plain text.
const Tag kPasswordTag("Password");
const Tag kProtectedPasswordTag("ProtectedPassword");

constexpr ThrowSite kProtectSite{118, kSource};
constexpr ThrowSite kUnprotectSite{131, kSource};

constexpr std::size_t kHeaderUnits = 997;

std::wstring Expand(const std::wstring& text, const JobPtr& job) { return ExpandTemplate(text, job ? &*job : nullptr); }

// The part of the path after its last separator; the whole path when it has none.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// The text of an address template outside its variables: what the administrator wrote.
std::wstring OwnText(const std::wstring& addressTemplate) {
  std::wstring own;
  std::wstring variable;
  for (std::size_t i = 0; i < addressTemplate.size();) {
    if (!CopyTemplateVariable(addressTemplate, i, variable)) own += addressTemplate[i++];
  }
  return own;
}

std::size_t AngleBrackets(const std::wstring& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](wchar_t c) { return c == L'<' || c == L'>'; }));
}

// One address of the template filled in from the job, variable by variable. A job value inside
// a quoted string that the administrator wrote stays inside it; one elsewhere that holds a quote
// or a backslash would open a string or escape what follows it, and one that holds a parenthesis
// would open or close a comment, which a server drops from the address ("victim@evil.test(" in
// "?UN?@example.com" mails victim@evil.test): either fails the action.
std::wstring ExpandAddress(const std::wstring& item, const JobPtr& job) {
  std::wstring address;
  bool quoted = false;
  bool strayDelimiter = false;
  for (std::size_t i = 0; i < item.size();) {
    std::wstring variable;
    if (CopyTemplateVariable(item, i, variable)) {
      const std::wstring value = Expand(variable, job);
      strayDelimiter = strayDelimiter || (!quoted && value.find_first_of(L"\"\\()") != std::wstring::npos);
      address += quoted ? mail::QuotedPairs(value) : value;
      continue;
    }
    const wchar_t c = item[i++];
    address += c;
    if (c == L'"') {
      quoted = !quoted;
    } else if (quoted && c == L'\\' && i < item.size()) {
      address += item[i++];
    }
  }
  address = BlankControlCharacters(address);
  if (strayDelimiter) {
    throw Exception((L"Send Mail action: the job's values put a quote, backslash or parenthesis outside quotes into "
                     L"the recipient " +
                     item + L": " + address + L"; no mail was sent")
                        .c_str(),
                    160, kSource);
  }
  return address;
}

// Why an address is no mailbox, as it follows "which is no mailbox".
std::wstring MailboxFaultText(mail::MailboxFault fault) {
  switch (fault) {
    case mail::MailboxFault::kLocalPartTooLong:
      return L": its local part is longer than 64 octets";
    case mail::MailboxFault::kDomainTooLong:
      return L": its domain is longer than 255 octets";
    case mail::MailboxFault::kAddressTooLong:
      return L": it is longer than 254 octets";
    default:
      return L" (a local part, one @ and a domain)";
  }
}

// The recipients of the template, split into its addresses before each is filled in on its own,
// as a program's arguments are, so that no job value (a user name holding a comma ...) can add a
// recipient, nor bracket an address of its own choosing; each address must then be a mailbox, so
// that no value adds an "@", a source route or a blank to lead the mail elsewhere, nor empties a
// part or makes it longer than a server must take. The list goes to the envelope as it is.
std::vector<std::wstring> ExpandRecipients(const std::wstring& recipientTemplate, const JobPtr& job) {
  std::vector<std::wstring> recipients;
  for (const std::wstring& item : mail::SplitAddressList(recipientTemplate, CopyTemplateVariable)) {
    const std::wstring address = ExpandAddress(item, job);
    const std::vector<std::wstring> addresses = mail::SplitAddressList(address);
    if (addresses.empty()) continue;
    if (addresses.size() > 1) {
      throw Exception((L"Send Mail action: the job's values make the recipient " + item + L" several addresses: " +
                       address + L"; no mail was sent")
                          .c_str(),
                      152, kSource);
    }
    if (AngleBrackets(address) != AngleBrackets(OwnText(item))) {
      throw Exception((L"Send Mail action: the job's values choose the address of the recipient " + item + L": " +
                       address + L"; no mail was sent")
                          .c_str(),
                      156, kSource);
    }
    const std::wstring envelope = mail::AddressOf(addresses.front());
    const mail::MailboxFault fault = mail::CheckMailbox(envelope);
    if (fault != mail::MailboxFault::kNone) {
      throw Exception((L"Send Mail action: the recipient " + item + L" gives the address " + envelope +
                       L", which is no mailbox" + MailboxFaultText(fault) + L"; no mail was sent")
                          .c_str(),
                      175, kSource);
    }
    recipients.push_back(addresses.front());
  }
  return recipients;
}

}  // namespace

SendMail::SendMail()
    : Subject(L"Print file from ?UN?"),
      Body(L"Please find attached a raw print file sent by Velloran\n" + platform::Utf8ToWide(kWebSiteAddress)),
      Attachment(L"?PF?") {}

const Tag& SendMail::GetClassTag() const { return kSendMailTag; }

void SendMail::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kSendMailTag, attributes);
  stream.WriteText(kServerTag, Server);
  stream.WriteInt(kRemotePortTag, RemotePort);
  stream.WriteText(kFromTag, From);
  stream.WriteText(kToTag, To);
  stream.WriteText(kSubjectTag, Subject);
  stream.WriteText(kBodyTag, Body);
  stream.WriteText(kAttachmentTag, Attachment);
  stream.WriteText(kAttachmentNameTag, AttachmentName);
  stream.WriteBool(kUseNameAndPasswordTag, UseNameAndPassword);
  stream.WriteBool(kUseSecureConnectionTag, UseSecureConnection);
  stream.WriteText(kUserNameTag, UserName);
  // No password, nothing to protect: a mail action without one saves on a machine without a key.
  if (!Password.empty()) stream.WriteText(kProtectedPasswordTag, ProtectPasswordText(Password, kProtectSite));
  stream.CloseTag(kSendMailTag);
}

void SendMail::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kServerTag)) {
    element.ReadText(Server);
  } else if (element.IsA(kRemotePortTag)) {
    RemotePort = element.ReadInt();
  } else if (element.IsA(kFromTag)) {
    element.ReadText(From);
  } else if (element.IsA(kToTag)) {
    element.ReadText(To);
  } else if (element.IsA(kSubjectTag)) {
    element.ReadText(Subject);
  } else if (element.IsA(kBodyTag)) {
    element.ReadText(Body);
  } else if (element.IsA(kAttachmentTag)) {
    element.ReadText(Attachment);
  } else if (element.IsA(kAttachmentNameTag)) {
    element.ReadText(AttachmentName);
  } else if (element.IsA(kUseNameAndPasswordTag)) {
    UseNameAndPassword = element.ReadBool();
  } else if (element.IsA(kUseSecureConnectionTag)) {
    UseSecureConnection = element.ReadBool();
  } else if (element.IsA(kUserNameTag)) {
    element.ReadText(UserName);
  } else if (element.IsA(kPasswordTag)) {
    element.ReadText(Password);
  } else if (element.IsA(kProtectedPasswordTag)) {
    std::wstring stored;
    element.ReadText(stored);
    Password = UnprotectPasswordText(stored, UserName, kUnprotectSite);
  }
}

void SendMail::Run(JobPtr& job, bool) {
  Log::Instance().Message(L"Sending email.", false, nullptr);
  platform::DWORD options = 0;
  if (UseNameAndPassword) options |= SMTPClient::kAuthenticate;
  if (UseSecureConnection) options |= SMTPClient::kSecureConnection;
  // Declared in this order, the owners clean up in the order the exchange needs: the exported
  // block, then the message, then the connection.
  SMTPClient client(Server, RemotePort, options);
  if (UseNameAndPassword) client.Authenticate(UserName, Password);

  MimeMessage message;
  message.SetHeader(L"Subject", CleanHeaderValue(Expand(Subject, job)));
  message.SetHeader(L"X-Mailer", L"Velloran");
  const std::vector<std::wstring> recipients = ExpandRecipients(To, job);
  message.SetHeader(L"To", mail::JoinAddressList(recipients));
  message.SetHeader(L"From", From);
  message.SetBody(Expand(Body, job));
  if (!Attachment.empty()) {
    const std::vector<ExpandedRun> pathRuns = ExpandTemplateRuns(Attachment, job ? &*job : nullptr);
    const std::wstring path = JoinedText(pathRuns);
    std::wstring name = Expand(AttachmentName, job);
    if (name.empty()) name = FileNameOf(path);
    // The job's print file is the service's own; any other stays below the template's folder.
    if (path == job->GetPrintFilePath()) {
      message.AttachFile(path, name);
    } else {
      message.AttachFile(ConfineToTemplateFolder(GetName(), Attachment, pathRuns), name);
    }
  }
  GlobalMemory exported;
  message.ExportMessage(exported);
  client.Send(From, recipients, exported);
}

std::wstring CleanHeaderValue(const std::wstring& text) {
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned long>(text[at]) <= 32) ++at;
  std::wstring clean;
  std::size_t units = 0;
  for (; at < text.size(); ++at) {
    const auto code = static_cast<unsigned long>(text[at]);
    if (code <= 31) continue;
    units += code > 0xFFFF ? 2 : 1;
    if (units > kHeaderUnits) break;
    clean += text[at];
  }
  return clean;
}
