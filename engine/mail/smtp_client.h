#pragma once
// One connection to an SMTP server, open from construction to destruction. Every failure
// throws SMTPException with the transport's text for it (the server's reply included when it
// gave one). A secure connection checks the server's certificate and name against the
// machine's trusted certificates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/noncopyable.h"
#include "platform/win_types.h"

class GlobalMemory;

class SMTPClient : public Noncopyable {
 public:
  // Options of the connection. kAuthenticate announces that Authenticate follows; the
  // connection itself needs nothing more for it.
  static constexpr platform::DWORD kAuthenticate = 0x0001;
  static constexpr platform::DWORD kSecureConnection = 0x1000;

  // Connects and greets the server. Port 0 is the default: 25, or 465 (TLS from the start)
  // for a secure connection; a secure connection on any port but 465 must switch to TLS
  // (STARTTLS) before anything else is sent.
  SMTPClient(const std::wstring& server, std::int32_t port, platform::DWORD options);
  // Says goodbye and disconnects.
  ~SMTPClient();

  // Logs on with the account. A server that offers no authentication is not an error: the
  // mail then goes without it, and the server decides whether it takes it.
  void Authenticate(const std::wstring& userName, const std::wstring& password);
  // Sends the message (the whole block) from the sender's address to each recipient: one item
  // of an address list each ("Ann <ann@example.com>" or "ann@example.com"), taken as it is and
  // never split again. An address beyond ASCII throws, and nothing is sent, unless the server
  // offered SMTPUTF8.
  void Send(const std::wstring& from, const std::vector<std::wstring>& recipients, const GlobalMemory& message);

 private:
  class Session;
  std::unique_ptr<Session> session_;
};
