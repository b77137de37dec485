#include <openssl/evp.h>

#include <memory>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {
namespace {

// OpenSSL 3 resolves an implicit algorithm (EVP_md5()) through the provider
// tables on every digest; fetching it once keeps a 64-byte hash cheap enough
// for every request form.
const EVP_MD* Md5Algorithm() {
  static const EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md5;
}

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::array<std::uint8_t, 16> Md5(ByteView data) {
  // One context per thread, re-initialised per digest: allocating one per
  // call costs as much as hashing a short subject.
  thread_local const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  std::array<std::uint8_t, 16> digest{};
  unsigned int length = 0;
  const EVP_MD* md5 = Md5Algorithm();
  // MD5 only fails when the default provider is missing; an all-zero digest
  // then makes every hash check fail instead of crashing.
  if (md5 == nullptr || !context || EVP_DigestInit_ex2(context.get(), md5, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    digest.fill(0);
  }
  return digest;
}

std::string Md5Hex(std::string_view data) { return ToHex(Md5(AsBytes(data))); }

std::string ToHex(ByteView bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 0x0F]);
  }
  return hex;
}

}  // namespace rask::crypto
