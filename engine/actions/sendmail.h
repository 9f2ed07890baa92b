#pragma once
// The mail action (element "SendMail"): mails the job, by default with its print file
// attached. Recipients, subject, body and the attachment are templates filled from the job.
#include <cstdint>
#include <string>

#include "engine/actions/action.h"

class SendMail : public IActionObject {
 public:
  SendMail();

  const Tag& GetClassTag() const override;
  // The password is written protected with the machine key, never as typed; an empty one is
  // not written.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  // Takes the password protected as it is written now, or as plain text from a file written
  // before passwords were protected.
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Connects, builds the message from the job and sends it. Every failure throws, and nothing
  // is sent: a missing attachment fails the action rather than mail without it.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"sendmail"; }
  std::wstring GetName() const override { return L"Send Mail"; }
  std::wstring GetDescription() const override { return L"To: " + To; }
  std::wstring GetHelpText() const override { return L"Send an email"; }

  // The sender, used as it stands.
  std::wstring From;
  // Templates.
  std::wstring To;
  std::wstring Subject;
  std::wstring Body;
  // The path of the file to attach; empty for none. Any file but the job's print file is read
  // below the folder that the template's own text names, as Write File writes.
  std::wstring Attachment;
  // The file name the attachment shows; empty for the file-name part of its path.
  std::wstring AttachmentName;

  std::wstring Server;
  std::wstring UserName;
  std::wstring Password;
  // 0 leaves the port to the transport.
  std::int32_t RemotePort = 0;
  bool UseNameAndPassword = false;
  bool UseSecureConnection = false;
};

// The subject as a header takes it: leading blanks and control characters dropped, control
// characters inside dropped, at most 997 UTF-16 code units (never half a character).
std::wstring CleanHeaderValue(const std::wstring& text);
