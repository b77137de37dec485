#pragma once
// The cipher of the remember store: PBKDF2-HMAC-SHA1 (1000 iterations) of the
// secret key over a fixed 13-byte salt gives 48 bytes, the AES-256 key then
// the CBC initialisation vector. Text travels as UTF-16LE bytes, encrypted
// with PKCS#7 padding, as standard Base64. Decrypting reads spaces as "+"
// first, so a value whose "+" signs were turned into spaces still decodes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask {

namespace engine {
class Engine;
}

class RememberCipher {
 public:
  static constexpr int Iterations = 1000;
  // "RASK.remember": fixed for every client of this game.
  static constexpr std::array<std::uint8_t, 13> Salt = {'R', 'A', 'S', 'K', '.', 'r', 'e',
                                                        'm', 'e', 'm', 'b', 'e', 'r'};

  // Derives key and vector from the secret (the costly step).
  static Result<RememberCipher> Derive(std::string_view secret);
  // The engine's cipher for this secret, derived on first use and again only
  // when the secret changes.
  static Result<const RememberCipher*> ForEngine(engine::Engine& engine, std::string_view secret);

  // Empty text gives empty text.
  Result<std::string> Encrypt(std::string_view text) const;
  // Empty text gives empty text. Fails (Corrupt) on text that is not Base64,
  // does not decrypt with this key, or is not UTF-16LE.
  Result<std::string> Decrypt(std::string_view text) const;

 private:
  RememberCipher() = default;
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 16> iv{};
};

}  // namespace rask
