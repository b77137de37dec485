/*
 * Turns text into storable Base64 and back with a key and vector that depend on the secret alone,
 * so a later run can read what an earlier one wrote. ForEngine calls Derive when its cache is
 * empty or the secret differs. Encrypt and Decrypt mirror each other and change no state.
 */
#include "backend/RememberCipher.h"

#include <algorithm>
#include <optional>

#include "platform/crypto/Crypto.h"
#include "platform/engine/Engine.h"

namespace rask {

namespace {

// One derivation per engine and secret: PBKDF2 is deliberately slow, and the
// remember store is read and written more than once per run.
struct CipherCache {
  std::string secret;
  std::optional<RememberCipher> cipher;
};

}  // namespace

Result<RememberCipher> RememberCipher::Derive(std::string_view secret) {
  auto material = crypto::Pbkdf2HmacSha1(crypto::AsBytes(secret), Salt, Iterations, 48);
  if (!material) {
    return MakeError(ErrorCode::Internal, "key derivation failed: " + material.ErrorText());
  }
  RememberCipher cipher;
  const crypto::Bytes& bytes = material.Value();
  std::copy_n(bytes.begin(), 32, cipher.key.begin());
  std::copy_n(bytes.begin() + 32, 16, cipher.iv.begin());
  return cipher;
}

Result<const RememberCipher*> RememberCipher::ForEngine(engine::Engine& engine, std::string_view secret) {
  auto& cache = engine.Statics<CipherCache>();
  if (!cache.cipher || cache.secret != secret) {
    RASK_TRY_ASSIGN(cache.cipher, Derive(secret));
    // Stored only after a successful derivation; a failure returns above, so the old secret stays
    // paired with the old cipher.
    cache.secret = std::string(secret);
  }
  // Points into the cache: a later call with another secret replaces the cipher behind it, so do
  // not hold on to it.
  return &*cache.cipher;
}

Result<std::string> RememberCipher::Encrypt(std::string_view text) const {
  if (text.empty()) {
    return std::string();
  }
  // Four ASCII characters become 8 bytes here, 16 after padding and 24 characters of Base64.
  const crypto::Bytes plain = crypto::ToUtf16Le(text);
  auto encrypted = crypto::Aes256CbcEncrypt(key, iv, plain);
  if (!encrypted) {
    return MakeError(ErrorCode::Internal, "encryption failed: " + encrypted.ErrorText());
  }
  return crypto::Base64Encode(encrypted.Value());
}

Result<std::string> RememberCipher::Decrypt(std::string_view text) const {
  if (text.empty()) {
    return std::string();
  }
  std::string base64(text);
  std::replace(base64.begin(), base64.end(), ' ', '+');
  auto encrypted = crypto::Base64Decode(base64);
  if (!encrypted) {
    return MakeError(ErrorCode::Corrupt, "stored value is not Base64");
  }
  auto plain = crypto::Aes256CbcDecrypt(key, iv, encrypted.Value());
  if (!plain) {
    return MakeError(ErrorCode::Corrupt, "stored value does not decrypt with this key");
  }
  // A wrong key can by chance leave valid padding, so this check may still catch it.
  auto decoded = crypto::FromUtf16Le(plain.Value());
  if (!decoded) {
    return MakeError(ErrorCode::Corrupt, "stored value is not UTF-16 text");
  }
  return std::move(decoded).Value();
}

}  // namespace rask
