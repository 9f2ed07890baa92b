#include "engine/mail/smtp_client.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/globalmemory.h"
#include "base/stringtools.h"
#include "engine/mail/curl_library.h"
#include "engine/mail/mail_addresses.h"
#include "engine/mail/mail_exceptions.h"
#include "engine/mail/mail_syntax.h"
#include "engine/mail/trusted_certificates.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/kernel/global_memory.h"
#include "platform/machine.h"

namespace {

constexpr std::int32_t kDefaultPort = 25;
constexpr std::int32_t kImplicitTlsPort = 465;
constexpr long kConnectSeconds = 60;
// The longest text the transport gives for a failure.
constexpr std::size_t kTextLength = 260;

[[noreturn]] void Refuse(const std::wstring& text) { throw SMTPException(text); }

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

struct Upload {
  const char* data;
  std::size_t left;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* source) {
  auto* upload = static_cast<Upload*>(source);
  const std::size_t taken = std::min(size * count, upload->left);
  std::copy(upload->data, upload->data + taken, buffer);
  upload->data += taken;
  upload->left -= taken;
  return taken;
}

}  // namespace

// The library's handle with the settings of every exchange on the connection. The library
// keeps the connection open between exchanges and reuses it while the account stays the same.
class SMTPClient::Session {
 public:
  Session() : lib_(Curl()), curl_(lib_.easyInit()), url_(lib_.url()) {
    if (curl_ == nullptr || url_ == nullptr) {
      lib_.easyCleanup(curl_);
      lib_.urlCleanup(url_);
      Refuse(L"The mail transport could not be set up");
    }
    lib_.easySetopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
    lib_.easySetopt(curl_, CURLOPT_NOSIGNAL, 1L);
    lib_.easySetopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    lib_.easySetopt(curl_, CURLOPT_WRITEFUNCTION, &Discard);
    // The server's replies, for the text of a failure and the extensions it offers; of what the
    // program sends only the start of an EHLO is looked at, and nothing is kept.
    lib_.easySetopt(curl_, CURLOPT_VERBOSE, 1L);
    lib_.easySetopt(curl_, CURLOPT_DEBUGFUNCTION, &Session::OnTrace);
    lib_.easySetopt(curl_, CURLOPT_DEBUGDATA, this);
    lib_.easySetopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    lib_.easySetopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  }

  ~Session() {
    // Cleaning the handle up says QUIT on the connections it still holds.
    lib_.easyCleanup(curl_);
    lib_.urlCleanup(url_);
    lib_.slistFreeAll(recipients_);
  }

  void SetServer(const std::wstring& server, std::int32_t port, platform::DWORD options) {
    if (port < 0 || port > 65535) Refuse(L"The remote port must be from 1 to 65535, or 0 for the default");
    const bool secure = (options & kSecureConnection) != 0;
    if (port == 0) port = secure ? kImplicitTlsPort : kDefaultPort;
    const bool implicitTls = secure && port == kImplicitTlsPort;

    std::string host = platform::WideToUtf8(server);
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    if (lib_.urlSet(url_, CURLUPART_SCHEME, implicitTls ? "smtps" : "smtp", 0) != CURLUE_OK ||
        lib_.urlSet(url_, CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        lib_.urlSet(url_, CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK ||
        lib_.urlSet(url_, CURLUPART_PATH, ("/" + platform::HostName()).c_str(), CURLU_URLENCODE) != CURLUE_OK) {
      Refuse(L"The server is not a valid host name or address");
    }
    lib_.easySetopt(curl_, CURLOPT_CURLU, url_);
    if (secure && !implicitTls) lib_.easySetopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    char* systemBundle = nullptr;
    lib_.easyGetinfo(curl_, CURLINFO_CAINFO, &systemBundle);
    const std::string trusted = mail::TrustedCertificates(systemBundle != nullptr ? systemBundle : "");
    if (!trusted.empty()) {
      curl_blob blob{const_cast<char*>(trusted.data()), trusted.size(), CURL_BLOB_COPY};
      lib_.easySetopt(curl_, CURLOPT_CAINFO_BLOB, &blob);
    }
  }

  void SetAccount(const std::wstring& userName, const std::wstring& password) {
    lib_.easySetopt(curl_, CURLOPT_USERNAME, platform::WideToUtf8(userName).c_str());
    lib_.easySetopt(curl_, CURLOPT_PASSWORD, platform::WideToUtf8(password).c_str());
  }

  // An exchange that only sees the connection set up (greeting, TLS, log-on) and alive.
  void Check() {
    lib_.easySetopt(curl_, CURLOPT_CUSTOMREQUEST, "NOOP");
    Perform();
  }

  void Send(const std::wstring& from, const std::vector<std::wstring>& recipients, const char* data, std::size_t size) {
    lib_.slistFreeAll(recipients_);
    recipients_ = nullptr;
    for (const std::wstring& item : recipients) {
      const std::wstring address = EnvelopeAddress(item);
      if (!address.empty()) recipients_ = lib_.slistAppend(recipients_, platform::WideToUtf8(address).c_str());
    }
    if (recipients_ == nullptr) Refuse(L"The mail has no recipient address");
    const std::string sender = platform::WideToUtf8(EnvelopeAddress(from));
    Upload upload{data, size};
    lib_.easySetopt(curl_, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    lib_.easySetopt(curl_, CURLOPT_MAIL_FROM, ("<" + sender + ">").c_str());
    lib_.easySetopt(curl_, CURLOPT_MAIL_RCPT, recipients_);
    lib_.easySetopt(curl_, CURLOPT_UPLOAD, 1L);
    lib_.easySetopt(curl_, CURLOPT_READFUNCTION, &ReadUpload);
    lib_.easySetopt(curl_, CURLOPT_READDATA, &upload);
    lib_.easySetopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    Perform();
  }

 private:
  // The address of an item of an address list. One beyond ASCII goes only to a server that
  // offered SMTPUTF8: any other would get it without that parameter, which the rules forbid, and
  // could read it as an address of its own making; so it is refused before anything is sent.
  std::wstring EnvelopeAddress(const std::wstring& item) const {
    std::wstring address = mail::AddressOf(BlankControlCharacters(item));
    if (!takesUtf8_ && !mail::IsAscii(address)) {
      Refuse(L"The server does not take addresses beyond ASCII (it offers no SMTPUTF8): " + address +
             L"; no mail was sent");
    }
    return address;
  }

  void Perform() {
    errorText_[0] = '\0';
    lastRefusal_.clear();
    const CURLcode result = lib_.easyPerform(curl_);
    if (result == CURLE_OK) return;
    const std::string known = lib_.easyStrerror(result);
    // The library's answer for a code it does not know: there is no text for it.
    if (errorText_[0] == '\0' && known == "Unknown error") throw SMTPException(std::nullopt);
    std::string text = errorText_[0] != '\0' ? errorText_ : known;
    if (!lastRefusal_.empty()) text += " (the server replied: " + lastRefusal_ + ")";
    std::wstring wide = platform::Utf8ToWide(text);
    if (wide.size() > kTextLength) wide.resize(kTextLength);
    throw SMTPException(wide);
  }

  // Keeps the last reply of the server that refused something (4xx or 5xx), and whether the
  // server's last answer to EHLO (made again after STARTTLS) offered SMTPUTF8.
  static int OnTrace(CURL*, curl_infotype type, char* data, size_t size, void* opaque) {
    auto* session = static_cast<Session*>(opaque);
    if (type == CURLINFO_HEADER_OUT && std::string_view(data, size).starts_with("EHLO ")) session->takesUtf8_ = false;
    if (type != CURLINFO_HEADER_IN) return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && (line[0] == '4' || line[0] == '5')) session->lastRefusal_ = line;
    if ((line.starts_with("250-") || line.starts_with("250 ")) &&
        platform::AsciiLower(platform::Utf8ToWide(line.substr(4))) == L"smtputf8") {
      session->takesUtf8_ = true;
    }
    return 0;
  }

  const CurlLibrary& lib_;
  CURL* curl_;
  CURLU* url_;
  curl_slist* recipients_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  std::string lastRefusal_;
  bool takesUtf8_ = false;
};

SMTPClient::SMTPClient(const std::wstring& server, std::int32_t port, platform::DWORD options) {
  session_ = std::make_unique<Session>();
  session_->SetServer(server, port, options);
  session_->Check();
}

SMTPClient::~SMTPClient() = default;

void SMTPClient::Authenticate(const std::wstring& userName, const std::wstring& password) {
  session_->SetAccount(userName, password);
  session_->Check();
}

void SMTPClient::Send(const std::wstring& from, const std::vector<std::wstring>& recipients,
                      const GlobalMemory& message) {
  const platform::HGLOBAL block = message.Get();
  const auto* data = static_cast<const char*>(platform::GlobalLock(block));
  if (data == nullptr) Refuse(L"The message to send is missing");
  const std::size_t size = platform::GlobalSize(block);
  try {
    session_->Send(from, recipients, data, size);
  } catch (...) {
    platform::GlobalUnlock(block);
    throw;
  }
  platform::GlobalUnlock(block);
}
