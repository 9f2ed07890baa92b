#pragma once
// A real SMTP server on 127.0.0.1 (Python's aiosmtpd) on a free port, for the mail tests, with
// what it received decoded as a mail reader decodes it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StartedProgram;

struct ReceivedMail {
  struct Attachment {
    std::string name;
    std::string bytes;
  };

  std::string sender;                   // the envelope's
  std::vector<std::string> recipients;  // the envelope's
  std::string login;                    // the account the client logged on with; empty when none
  bool encrypted = false;
  std::string raw;
  std::vector<std::pair<std::string, std::string>> headers;  // decoded and unfolded, in order
  std::string body;
  std::vector<Attachment> attachments;

  // The value of the first header of that name (ASCII case ignored); none when absent.
  std::optional<std::string> Header(const std::string& name) const;
  // How many headers of that name the message has.
  std::size_t HeaderCount(const std::string& name) const;
};

class SmtpTestServer {
 public:
  struct Options {
    std::string account{};  // "user:password" that the server requires; empty for none
    bool startTls = false;  // offer STARTTLS and require it before mail
    bool tls = false;       // TLS from the first byte
    std::vector<std::string> refusedRecipients{};
    bool smtpUtf8 = false;  // offer SMTPUTF8: addresses beyond ASCII
  };

  // Empty when the server can run here; otherwise why not.
  static std::string WhyUnavailable();

  explicit SmtpTestServer(const Options& options);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }
  // The self-signed certificate of a TLS server (for "localhost" and 127.0.0.1), PEM.
  std::string Certificate() const;

  std::size_t MessageCount() const;
  // The n-th message received (from 1), waiting for it up to the bound.
  std::optional<ReceivedMail> Message(std::size_t n,
                                      std::chrono::milliseconds bound = std::chrono::milliseconds(0)) const;

 private:
  std::string folder_;
  std::unique_ptr<StartedProgram> program_;
  int port_ = 0;
};
