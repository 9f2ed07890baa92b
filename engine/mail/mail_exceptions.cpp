#include "engine/mail/mail_exceptions.h"

namespace {
// Messages name sendmail.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"sendmail.cpp";

constexpr const wchar_t* kUnknown = L"Unknown error returned from SocketTools";

// The builder's text for a code; none for a code it does not know.
std::optional<std::wstring> MimeErrorText(platform::DWORD code) {
  switch (static_cast<MimeError>(code)) {
    case MimeError::kInvalidHeaderName:
      return L"A header name must be printable ASCII characters other than the colon";
    case MimeError::kNoMemory:
      return L"Not enough memory to export the message";
  }
  return std::nullopt;
}

Exception MimeFailure(platform::DWORD code) {
  const std::optional<std::wstring> text = MimeErrorText(code);
  if (!text) return Exception(kUnknown, 292, kSource);
  return Exception((L"SocketTools mime error: " + *text).c_str(), 298, kSource);
}

}  // namespace

SMTPException::SMTPException(const std::optional<std::wstring>& transportText)
    : Exception(transportText ? L"SocketTools smtp error: " + *transportText : std::wstring(kUnknown)) {}

MimeException::MimeException(platform::DWORD code) : Exception(MimeFailure(code)) {}
