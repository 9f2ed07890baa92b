/*
 * Builds the text of a MIME message from the headers, body and attachments stored in MimeMessage,
 * and copies that text into a movable global memory block. The setters and attach methods only
 * store values, and attaching reads the file's bytes at once. Compose does all the encoding in one
 * pass. Each header goes through the address or unstructured encoder chosen by its name. Date and
 * Message-ID are added when missing, followed by either a single text part or a multipart/mixed
 * body with the text first and base64 attachments after it.
 */
#include "engine/mail/mime_message.h"

#include <cstring>
#include <ctime>
#include <random>

#include "base/exception.h"
#include "base/globalmemory.h"
#include "base/place_failure.h"
#include "base/smarthandle.h"
#include "engine/mail/mail_exceptions.h"
#include "engine/mail/mime_encoding.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace {

// Messages name sendmail.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"sendmail.cpp";

// A name must be non-empty printable ASCII without a colon, so that "name: value" can only split
// at the colon Compose writes.
bool IsHeaderName(const std::wstring& name) {
  if (name.empty()) return false;
  for (const wchar_t c : name) {
    if (c < 33 || c > 126 || c == L':') return false;
  }
  return true;
}

// Matched without regard to ASCII case; these names use the address encoder in Compose, and all
// other names use the unstructured one.
bool IsAddressHeader(const std::wstring& name) {
  const std::wstring lower = platform::AsciiLower(name);
  return lower == L"to" || lower == L"from" || lower == L"cc" || lower == L"bcc" || lower == L"reply-to" ||
         lower == L"sender";
}

std::string RandomHex(std::size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string out;
  while (out.size() < digits) {
    // Each draw gives eight hex digits, lowest nibble first, so 24 digits take three draws, and 10
    // take two draws with the second cut after two digits.
    for (unsigned value = source(), i = 0; i < 8 && out.size() < digits; ++i, value >>= 4) out += kHex[value & 15];
  }
  return out;
}

// The local time as mail dates are written ("Tue, 04 Mar 2025 14:05:09 +0100"), without the
// locale's names.
std::string MailDate() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC. As minutes, -330 prints as "-0530" (labs gives 330, which
  // splits into 5 and 30).
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

std::string TextPart(const std::wstring& body) {
  // Line ends are made CR LF before the quoted-printable encoding. The final CR LF ends the part,
  // so a following boundary starts its own line.
  return "Content-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "\r\n" +
         mail::QuotedPrintable(mail::CrLfLines(platform::WideToUtf8(body))) + "\r\n";
}

}  // namespace

void MimeMessage::SetHeader(const std::wstring& name, const std::wstring& value) {
  if (!IsHeaderName(name)) throw MimeException(MimeError::kInvalidHeaderName);
  for (Header& header : headers_) {
    // A header named "subject" replaces an existing "Subject" but keeps the first spelling and its
    // place in the order.
    if (platform::AsciiLower(header.name) == platform::AsciiLower(name)) {
      header.value = value;
      return;
    }
  }
  headers_.push_back({name, value});
}

void MimeMessage::SetBody(const std::wstring& text) { body_ = text; }

void MimeMessage::AttachFile(const std::wstring& path, const std::wstring& name) {
  AttachOpenFile(platform::CreateFileW(path, platform::GENERIC_READ, 0, nullptr, platform::OPEN_EXISTING,
                                       platform::FILE_ATTRIBUTE_NORMAL, nullptr),
                 name);
}

void MimeMessage::AttachFile(const platform::PlaceBelow& place, const std::wstring& name) {
  const platform::HANDLE opened = platform::OpenPlaceForReading(place);
  if (opened == platform::INVALID_HANDLE_VALUE) ThrowPlaceFailure(346, kSource);
  AttachOpenFile(opened, name);
}

void MimeMessage::AttachOpenFile(platform::HANDLE opened, const std::wstring& name) {
  const SmartHandle file(opened);
  // This is reached with the invalid handle the path overload passes on when its open failed,
  // which leaves the last error set.
  if (file.IsInvalid()) throw Win32Exception(346, kSource);
  platform::LARGE_INTEGER size;
  if (!platform::GetFileSizeEx(file.Get(), &size)) throw Win32Exception(352, kSource);
  // One read takes at most 4 GiB less a byte; a larger file is refused rather than cut.
  if (size.QuadPart > 0xFFFFFFFFll) throw Win32Exception(platform::ERROR_NOT_ENOUGH_MEMORY, 352, kSource);
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  platform::DWORD read = 0;
  if (!platform::ReadFile(file.Get(), bytes.data(), static_cast<platform::DWORD>(bytes.size()), &read, nullptr)) {
    throw Win32Exception(360, kSource);
  }
  // ReadFile may deliver fewer bytes than the measured size, for example when the file shrank, so
  // only what was read is kept.
  bytes.resize(read);
  AttachData(std::move(bytes), name);
}

void MimeMessage::AttachData(std::string bytes, const std::wstring& name) {
  attachments_.push_back({std::move(bytes), name});
}

bool MimeMessage::HasHeader(const std::wstring& name) const {
  for (const Header& header : headers_) {
    if (platform::AsciiLower(header.name) == platform::AsciiLower(name)) return true;
  }
  return false;
}

std::string MimeMessage::Compose() const {
  std::string out;
  for (const Header& header : headers_) {
    const std::string name = platform::WideToUtf8(header.name);
    out += IsAddressHeader(header.name) ? mail::AddressHeader(name, header.value)
                                        : mail::UnstructuredHeader(name, header.value);
  }
  // Added only when the caller set no such header. The Message-ID is 24 random hex digits "@" the
  // host name.
  if (!HasHeader(L"Date")) out += "Date: " + MailDate() + "\r\n";
  if (!HasHeader(L"Message-ID")) out += "Message-ID: <" + RandomHex(24) + "@" + platform::HostName() + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  // Without attachments, the text part's own Content-Type lines follow the headers directly, and
  // there is no boundary.
  if (attachments_.empty()) return out + TextPart(body_);

  // No quoted-printable or base64 text can hold "=_", so the boundary never occurs in a part.
  const std::string boundary = "=_velloran_" + RandomHex(24);
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + TextPart(body_);
  for (const Attachment& attachment : attachments_) {
    out += "--" + boundary + "\r\n";
    // The parameter goes on a continuation line (leading blank), so a long file name never
    // lengthens the first line of the header.
    out += "Content-Type: application/octet-stream;\r\n " + mail::FileNameParameter("name", attachment.name) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment;\r\n " + mail::FileNameParameter("filename", attachment.name) + "\r\n";
    out += "\r\n" + mail::Base64Lines(attachment.bytes);
  }
  // The closing delimiter, with its trailing "--", ends the multipart body.
  return out + "--" + boundary + "--\r\n";
}

void MimeMessage::ExportMessage(GlobalMemory& block) const {
  const std::string text = Compose();
  const platform::HGLOBAL exported = platform::GlobalAlloc(platform::GMEM_MOVEABLE, text.size());
  void* data = exported != nullptr ? platform::GlobalLock(exported) : nullptr;
  if (data == nullptr) {
    // The block is freed when it cannot be locked, so a failed export leaves nothing allocated.
    if (exported != nullptr) platform::GlobalFree(exported);
    throw MimeException(MimeError::kNoMemory);
  }
  std::memcpy(data, text.data(), text.size());
  // The block is unlocked before it is handed to the caller's GlobalMemory, so the caller receives
  // it with no lock held.
  platform::GlobalUnlock(exported);
  *block.Receive() = exported;
}
