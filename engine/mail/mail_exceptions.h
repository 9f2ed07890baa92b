#pragma once
// The failures of the mail transport and of the message builder, as the mail action reports
// them. Both carry nothing but their message.
#include <optional>
#include <string>

#include "base/exception.h"

// "SocketTools smtp error: " and the transport's text for the failure; without a text,
// "Unknown error returned from SocketTools". No source file or line.
class SMTPException : public Exception {
 public:
  explicit SMTPException(const std::optional<std::wstring>& transportText);
};

// The message builder's failures, by code.
enum class MimeError : platform::DWORD {
  kInvalidHeaderName = 1,
  kNoMemory = 2,
};

// "SocketTools mime error: " and the builder's text for the code, at its source line; without
// a text, "Unknown error returned from SocketTools" at another.
class MimeException : public Exception {
 public:
  explicit MimeException(platform::DWORD code);
  explicit MimeException(MimeError error) : MimeException(static_cast<platform::DWORD>(error)) {}
};
