// Fuzz target: reading a value back from the remember store. The first byte
// picks the input's shape: stored text as it is (what a damaged or edited
// settings file holds), or raw plaintext bytes encrypted here under the same
// key, which reaches the UTF-16LE step behind a valid padding check.
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "backend/RememberCipher.h"
#include "platform/crypto/Crypto.h"

namespace {

// A fixed key for the fuzzer only; no deployment uses it.
constexpr std::string_view TestSecret = "fuzz-remember-secret";

struct Keys {
  const rask::RememberCipher& cipher;
  rask::crypto::Bytes key;
  rask::crypto::Bytes iv;
};

const Keys& TestKeys() {
  static const rask::RememberCipher cipher = rask::RememberCipher::Derive(TestSecret).Value();
  static const Keys keys = [] {
    namespace crypto = rask::crypto;
    // The cipher's documented derivation: key then vector from one PBKDF2 run.
    const auto derived = crypto::Pbkdf2HmacSha1(crypto::AsBytes(TestSecret), rask::RememberCipher::Salt,
                                                rask::RememberCipher::Iterations, 48)
                             .Value();
    Keys made{cipher, crypto::Bytes(derived.begin(), derived.begin() + 32),
              crypto::Bytes(derived.begin() + 32, derived.end())};
    // Were the derivation to drift from the cipher's, the second input shape
    // would only ever test the padding check: refuse to run instead.
    const auto probe = crypto::Base64Decode(cipher.Encrypt("probe").Value()).Value();
    const auto plain = crypto::Aes256CbcDecrypt(made.key, made.iv, probe);
    if (!plain || plain.Value() != crypto::ToUtf16Le("probe")) {
      __builtin_trap();
    }
    return made;
  }();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace crypto = rask::crypto;
  if (size == 0) {
    return 0;
  }
  const Keys& keys = TestKeys();
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string stored;
  if ((data[0] & 1) == 0) {
    stored.assign(rest);
  } else {
    const auto cipherText = crypto::Aes256CbcEncrypt(keys.key, keys.iv, crypto::AsBytes(rest));
    if (!cipherText) {
      __builtin_trap();
    }
    stored = crypto::Base64Encode(cipherText.Value());
  }
  const auto plain = keys.cipher.Decrypt(stored);
  if (plain) {
    // What reads back must store again and read back the same.
    const auto again = keys.cipher.Encrypt(plain.Value());
    if (!again) {
      __builtin_trap();
    }
    const auto back = keys.cipher.Decrypt(again.Value());
    if (!back || back.Value() != plain.Value()) {
      __builtin_trap();
    }
  }
  return 0;
}
