#include <openssl/evp.h>

#include <limits>
#include <memory>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {
namespace {

constexpr std::size_t keySize = 32;
constexpr std::size_t blockSize = 16;

const EVP_CIPHER* Aes256CbcAlgorithm() {
  static const EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One pass through OpenSSL with PKCS#7 padding on (its default): encryption
// adds 1..16 bytes, decryption checks and strips them in the final step.
Result<Bytes> Run(ByteView key, ByteView iv, ByteView input, bool encrypt) {
  if (key.size() != keySize) return MakeError(ErrorCode::Invalid, "AES-256 key must be 32 bytes");
  if (iv.size() != blockSize) return MakeError(ErrorCode::Invalid, "AES-CBC IV must be 16 bytes");
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - blockSize) {
    return MakeError(ErrorCode::Invalid, "AES input too large");
  }
  if (!encrypt && (input.empty() || input.size() % blockSize != 0)) {
    return MakeError(ErrorCode::Invalid, "cipher text length is not a positive multiple of 16");
  }
  const EVP_CIPHER* cipher = Aes256CbcAlgorithm();
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  if (cipher == nullptr || !context) return MakeError(ErrorCode::Internal, "AES-256-CBC unavailable");
  if (EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
    return MakeError(ErrorCode::Internal, "AES-256-CBC initialisation failed");
  }
  Bytes output(input.size() + blockSize);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1) {
    return MakeError(ErrorCode::Internal, "AES-256-CBC failed");
  }
  int finalWritten = 0;
  if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
    // Only decryption can fail here: the last block does not end in valid padding
    // (a wrong key, or text that was altered or cut).
    return MakeError(ErrorCode::Corrupt, "bad padding in AES-256-CBC cipher text");
  }
  output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
  return output;
}

}  // namespace

Result<Bytes> Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
  return Run(key, iv, plain, true);
}

Result<Bytes> Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher) {
  return Run(key, iv, cipher, false);
}

}  // namespace rask::crypto
