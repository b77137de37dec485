#include "server/auth/PasswordHasher.h"

#include <argon2.h>

#include <vector>

#include "platform/crypto/Crypto.h"

namespace rask::server {

namespace {
constexpr std::size_t SaltBytes = 16;
constexpr std::size_t HashBytes = 32;

Result<std::string> HashWithSalt(const Argon2Params& params, std::string_view password,
                                 const std::vector<std::uint8_t>& salt) {
  const std::size_t encodedLength = argon2_encodedlen(params.Iterations, params.MemoryKiB, params.Parallelism,
                                                      static_cast<std::uint32_t>(salt.size()),
                                                      static_cast<std::uint32_t>(HashBytes), Argon2_id);
  std::string encoded(encodedLength, '\0');
  const int rc = argon2id_hash_encoded(params.Iterations, params.MemoryKiB, params.Parallelism,
                                       password.data(), password.size(), salt.data(), salt.size(), HashBytes,
                                       encoded.data(), encoded.size());
  if (rc != ARGON2_OK) {
    return MakeError(ErrorCode::Internal, std::string("argon2id: ") + argon2_error_message(rc));
  }
  encoded.resize(encoded.find('\0') == std::string::npos ? encoded.size() : encoded.find('\0'));
  return encoded;
}
}  // namespace

PasswordHasher::PasswordHasher(Argon2Params p) : params(p) {
  // A fixed salt is fine here: the dummy never protects a real password.
  const std::vector<std::uint8_t> salt(SaltBytes, 0x5a);
  dummyHash = HashWithSalt(params, "no such account", salt).ValueOr({});
}

Result<std::string> PasswordHasher::Hash(std::string_view password) const {
  RASK_TRY_ASSIGN(const auto salt, crypto::RandomBytes(SaltBytes));
  return HashWithSalt(params, password, salt);
}

bool PasswordHasher::Verify(std::string_view encoded, std::string_view password) const {
  if (encoded.empty()) {
    return false;
  }
  const std::string terminated(encoded);  // libargon2 wants a C string
  return argon2id_verify(terminated.c_str(), password.data(), password.size()) == ARGON2_OK;
}

bool PasswordHasher::VerifyUnknownUser(std::string_view password) const {
  (void)Verify(dummyHash, password);
  return false;
}

}  // namespace rask::server
