#include "base/protected_password.h"

#include "base/exception.h"
#include "base/log.h"
#include "platform/codepage.h"
#include "platform/crypto/data_protection.h"
#include "platform/last_error.h"

namespace {

constexpr wchar_t kDescription[] = L"Password";
constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

// The stored decoding: a character below "A" counts from "0", any other from "A" - 10, so only
// "0" to "9" and "A" to "F" give their values. The bytes wrap as the stored readers' do.
unsigned DigitValue(wchar_t c) { return static_cast<unsigned>(c < L'A' ? c - L'0' : c - 55); }

bool DecodeHex(const std::wstring& text, platform::DataBlob& blob) {
  // A last character without a partner cannot be a byte: the text is refused.
  if (text.size() % 2 != 0) return false;
  blob.resize(text.size() / 2);
  for (std::size_t i = 0; i < blob.size(); ++i)
    blob[i] = static_cast<std::uint8_t>(16 * DigitValue(text[2 * i]) + DigitValue(text[2 * i + 1]));
  return true;
}

std::wstring EncodeHex(const platform::DataBlob& blob) {
  std::wstring text;
  text.reserve(blob.size() * 2);
  for (const std::uint8_t byte : blob) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

platform::DataBlob PasswordBytes(const std::wstring& password) {
  const std::u16string units = platform::WideToUtf16(password);
  platform::DataBlob bytes;
  bytes.reserve(2 * (units.size() + 1));
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The units up to the first NUL; the scan ends with the data, and an odd last byte is no unit.
std::wstring PasswordOfBytes(const platform::DataBlob& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    units += unit;
  }
  return platform::Utf16ToWide(units);
}

// Wipes a plain password's bytes before their memory is released.
struct WipedBytes {
  platform::DataBlob bytes;
  ~WipedBytes() {
    for (auto& byte : bytes) *static_cast<volatile std::uint8_t*>(&byte) = 0;
  }
};

}  // namespace

std::wstring ProtectPasswordText(const std::wstring& password, ThrowSite site) {
  const WipedBytes plain{PasswordBytes(password)};
  platform::DataBlob blob;
  if (!platform::CryptProtectData(plain.bytes, kDescription, platform::CRYPTPROTECT_LOCAL_MACHINE, blob))
    throw Win32Exception(site.line, site.sourceFile);
  return EncodeHex(blob);
}

std::wstring UnprotectPasswordText(const std::wstring& text, const std::wstring& account, ThrowSite site) {
  platform::DataBlob blob;
  if (!DecodeHex(text, blob)) throw Win32Exception(platform::ERROR_INVALID_DATA, site.line, site.sourceFile);
  WipedBytes plain;
  if (platform::CryptUnprotectData(blob, 0, plain.bytes)) return PasswordOfBytes(plain.bytes);
  if (platform::GetLastError() != platform::NTE_BAD_KEY_STATE) throw Win32Exception(site.line, site.sourceFile);
  Log::Instance().Message(L"Warning: the stored password of the account \"" + account +
                              L"\" was protected on another machine and reads as empty; enter it again.",
                          false, nullptr);
  return std::wstring();
}
