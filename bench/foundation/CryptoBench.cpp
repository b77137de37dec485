#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto/Crypto.h"

namespace {

using namespace rask::crypto;

// A request hash: 64 bytes of subject and secret.
void BM_Md5Hex64Bytes(benchmark::State& state) {
  const std::string subject(64, 'k');
  for (auto _ : state) benchmark::DoNotOptimize(Md5Hex(subject));
}
BENCHMARK(BM_Md5Hex64Bytes);

// The remember-store cipher from scratch: derive key and IV (PBKDF2-HMAC-SHA1,
// 1,000 iterations, 48 bytes), then encrypt a 40-character text as UTF-16LE
// and encode it as Base64.
void BM_Pbkdf2ThenAesEncrypt40Chars(benchmark::State& state) {
  const std::string secret = "deployment-secret-from-config";
  const std::string salt = "thirteen-byte";
  const std::string text = "player.name@example.com:CorrectHorse1234";  // 40 characters
  for (auto _ : state) {
    auto material = Pbkdf2HmacSha1(AsBytes(secret), AsBytes(salt), 1000, 48);
    const ByteView bytes(material.Value());
    auto cipher = Aes256CbcEncrypt(bytes.first(32), bytes.subspan(32, 16), ToUtf16Le(text));
    benchmark::DoNotOptimize(Base64Encode(cipher.Value()));
  }
}
BENCHMARK(BM_Pbkdf2ThenAesEncrypt40Chars)->Unit(benchmark::kMicrosecond);

}  // namespace
