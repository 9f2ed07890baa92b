/*
 * Seals data with the machine key using XChaCha20-Poly1305 and opens it again, in the blob layout
 * described below. CryptProtectData builds the header, encrypts the data with the header as
 * associated data, and appends an unkeyed checksum. CryptUnprotectData checks the size, checksum
 * and version, then compares key ids before it decrypts. Damage, a different key and a failed seal
 * therefore each give their own error. Both calls start libsodium first and read the key afresh on
 * every call.
 */
#include "platform/crypto/data_protection.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/crypto/machine_key.h"
#include "platform/crypto/sodium.h"
#include "platform/last_error.h"

namespace platform {

namespace {

// A blob: version, key id, nonce, description length (2 bytes, little-endian) and description
// (UTF-8), all authenticated with the sealed data; then the sealed data and its tag; last a
// checksum over everything before it. The checksum needs no key, so a damaged blob is told from
// an intact one that another machine's key sealed.
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kKeyIdSize = 16;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kChecksumSize = 16;
constexpr std::size_t kKeyIdOffset = 1;
constexpr std::size_t kNonceOffset = kKeyIdOffset + kKeyIdSize;
// The two bytes after the nonce hold the description length, so the description starts just past
// them.
constexpr std::size_t kDescriptionOffset = kNonceOffset + kNonceSize + 2;
// This is the size of a blob with an empty description and empty data: header, tag and checksum
// only.
constexpr std::size_t kMinimumSize = kDescriptionOffset + kTagSize + kChecksumSize;
constexpr char kKeyIdContext[] = "velloran machine key id";

// The machine key is used directly as the AEAD key, so their sizes must agree at compile time.
static_assert(MachineKey::kSize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// Names the key without revealing it: a hash keyed with the key itself.
void KeyId(const MachineKey& key, std::uint8_t* id) {
  // The key is the hash key and the fixed context string is the message. The id lets a blob be
  // matched to a key without decrypting it.
  crypto_generichash(id, kKeyIdSize, reinterpret_cast<const unsigned char*>(kKeyIdContext), sizeof kKeyIdContext - 1,
                     key.Data(), MachineKey::kSize);
}

void Checksum(const std::uint8_t* data, std::size_t size, std::uint8_t* sum) {
  crypto_generichash(sum, kChecksumSize, data, size, nullptr, 0);
}

}  // namespace

BOOL CryptProtectData(const DataBlob& data, const std::wstring& description, DWORD flags, DataBlob& protectedData) {
  // Every blob is sealed with the machine key, so a call that does not ask for local-machine
  // protection cannot be served.
  if ((flags & CRYPTPROTECT_LOCAL_MACHINE) == 0) return Fail(ERROR_NOT_SUPPORTED, 0);
  if (!StartSodium()) return Fail(ERROR_NOT_SUPPORTED, 0);
  const std::string label = WideToUtf8(description);
  // The length field is two bytes, so a description over 65535 UTF-8 bytes cannot be recorded.
  if (label.size() > 0xFFFF) return Fail(ERROR_INVALID_PARAMETER, 0);
  MachineKey key;
  if (!ReadMachineKey(key)) return 0;

  // For example, a 10-byte description and 100 bytes of data give kDescriptionOffset + 10 + 100 +
  // kTagSize + kChecksumSize bytes. The sealed part is the data plus the tag.
  DataBlob blob(kDescriptionOffset + label.size() + data.size() + kTagSize + kChecksumSize);
  blob[0] = kVersion;
  KeyId(key, &blob[kKeyIdOffset]);
  randombytes_buf(&blob[kNonceOffset], kNonceSize);
  // The low byte comes first; a 300-byte description stores 0x2C, then 0x01.
  blob[kDescriptionOffset - 2] = static_cast<std::uint8_t>(label.size() & 0xFF);
  blob[kDescriptionOffset - 1] = static_cast<std::uint8_t>(label.size() >> 8);
  std::memcpy(blob.data() + kDescriptionOffset, label.data(), label.size());
  const std::size_t headerSize = kDescriptionOffset + label.size();
  unsigned long long sealedSize = 0;
  // The whole header (version, key id, nonce, length and description) is associated data, so
  // altering any header byte makes opening fail.
  crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + headerSize, &sealedSize, data.data(), data.size(),
                                             blob.data(), headerSize, nullptr, &blob[kNonceOffset], key.Data());
  // The checksum covers every byte before it, the tag included, so it must be computed last.
  Checksum(blob.data(), blob.size() - kChecksumSize, blob.data() + blob.size() - kChecksumSize);
  protectedData = std::move(blob);
  return 1;
}

BOOL CryptUnprotectData(const DataBlob& protectedData, DWORD, DataBlob& data) {
  if (!StartSodium()) return Fail(ERROR_NOT_SUPPORTED, 0);
  const DataBlob& blob = protectedData;
  // kMinimumSize makes sure the checksum and length bytes exist before they are read.
  if (blob.size() < kMinimumSize) return Fail(ERROR_INVALID_DATA, 0);
  std::uint8_t sum[kChecksumSize];
  Checksum(blob.data(), blob.size() - kChecksumSize, sum);
  // The checksum is checked before anything else is trusted, so a damaged blob fails as
  // ERROR_INVALID_DATA before any key is read.
  if (sodium_memcmp(sum, blob.data() + blob.size() - kChecksumSize, kChecksumSize) != 0 || blob[0] != kVersion)
    return Fail(ERROR_INVALID_DATA, 0);
  const std::size_t labelSize = blob[kDescriptionOffset - 2] | (std::size_t{blob[kDescriptionOffset - 1]} << 8);
  // The description length is known only now. This check makes sure the header, tag and checksum
  // all fit, so sealedSize below is at least kTagSize and the subtractions cannot wrap.
  if (blob.size() < kMinimumSize + labelSize) return Fail(ERROR_INVALID_DATA, 0);

  MachineKey key;
  if (!ReadMachineKey(key)) return 0;
  std::uint8_t id[kKeyIdSize];
  KeyId(key, id);
  // A different key id means another key sealed the blob, and that case is reported as
  // NTE_BAD_KEY_STATE rather than as damage.
  if (sodium_memcmp(id, &blob[kKeyIdOffset], kKeyIdSize) != 0) return Fail(NTE_BAD_KEY_STATE, 0);

  const std::size_t headerSize = kDescriptionOffset + labelSize;
  const std::size_t sealedSize = blob.size() - headerSize - kChecksumSize;
  DataBlob opened(sealedSize - kTagSize);
  unsigned long long openedSize = 0;
  // Opening fails when the sealed part or the header does not match its tag, even though the key
  // id matched.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(opened.data(), &openedSize, nullptr, blob.data() + headerSize,
                                                 sealedSize, blob.data(), headerSize, &blob[kNonceOffset],
                                                 key.Data()) != 0)
    return Fail(ERROR_INVALID_DATA, 0);
  data = std::move(opened);
  return 1;
}

}  // namespace platform
