/*
 * RememberCipher is held here to fixed ciphertexts, to round trips and to errors on damaged input.
 * Encrypt turns UTF-8 text into Base64 and Decrypt reverses it, both through a result that can
 * hold an error. The last test goes through ke_DataBaseUtils, which takes the secret from the
 * settings and must agree with a cipher derived directly.
 */
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "backend/RememberCipher.h"
#include "backend/ke_DataBaseUtils.h"

namespace rask {
namespace {

// Vectors computed once with Python's `cryptography` package (PBKDF2-HMAC-SHA1,
// 1000 iterations, salt "RASK.remember", AES-256-CBC, PKCS#7, UTF-16LE, Base64)
// for the secret "obviously-a-test-secret".
struct Vector {
  const char* Plain;
  const char* Base64;
};
constexpr Vector Vectors[] = {
    {"alice:hunter2", "nSiBZx3mwn1FLmzxN6TKcZvkjHRtZvg02Nx0M5egQxk="},
    {"jos\xc3\xa9:p\xc3\xa4ss\xe2\x82\xac", "/SCEfJXD8je2shGu3NMqsLa13flKYtJFg9Sm/YId6uA="},  // "josé:päss€"
    {"bob:pw9", "uyZe5mtB/9TUT+e+SnNpLw=="},
};

RememberCipher TestCipher() {
  // EXPECT_TRUE is used below because the ASSERT macros return without a value and do not compile
  // in a function that returns one.
  auto cipher = RememberCipher::Derive(testing::TestSecret);
  EXPECT_TRUE(cipher.IsOk());
  return std::move(cipher).Value();
}

TEST(RememberCipher, MatchesIndependentlyComputedVectors) {
  const RememberCipher cipher = TestCipher();
  for (const Vector& v : Vectors) {
    EXPECT_EQ(cipher.Encrypt(v.Plain).Value(), v.Base64) << v.Plain;
    EXPECT_EQ(cipher.Decrypt(v.Base64).Value(), v.Plain) << v.Plain;
  }
}

TEST(RememberCipher, PlusSignsTurnedIntoSpacesStillDecode) {
  const RememberCipher cipher = TestCipher();
  // Form decoding turns "+" into a space, so Decrypt has to read "TUT e SnNpLw==" as
  // "TUT+e+SnNpLw==".
  EXPECT_EQ(cipher.Decrypt("uyZe5mtB/9TUT e SnNpLw==").Value(), "bob:pw9");
}

TEST(RememberCipher, RoundTripsAnyText) {
  const RememberCipher cipher = TestCipher();
  // "exactly8" takes 16 bytes in UTF-16LE, a full AES block, so PKCS#7 has to add a whole block of
  // padding. The last text runs over many blocks.
  const std::string texts[] = {
      "",
      "a",
      "exactly8",
      "user:pass:with:colons",
      "\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80 \xc3\xb1",  // CJK, an emoji (a surrogate pair), ñ
      std::string(5000, 'x') + "\xc3\xa9",
  };
  for (const std::string& text : texts) {
    const auto encrypted = cipher.Encrypt(text);
    ASSERT_TRUE(encrypted.IsOk());
    // Empty text encrypts to empty text, not to a block of padding.
    EXPECT_EQ(encrypted.Value().empty(), text.empty());
    const auto decrypted = cipher.Decrypt(encrypted.Value());
    ASSERT_TRUE(decrypted.IsOk()) << decrypted.ErrorText();
    EXPECT_EQ(decrypted.Value(), text);
  }
}

TEST(RememberCipher, RejectsWhatDoesNotDecode) {
  const RememberCipher cipher = TestCipher();
  auto other = RememberCipher::Derive("another-test-secret");
  ASSERT_TRUE(other.IsOk());
  // In turn: characters outside Base64, a wrong length, one full block that does not decrypt to
  // valid text, and a value cut to 31 bytes, one short of two blocks.
  for (const char* bad :
       {"!!!!", "abc", "AAAAAAAAAAAAAAAAAAAAAA==", "nSiBZx3mwn1FLmzxN6TKcZvkjHRtZvg02Nx0M5egQx=="}) {
    EXPECT_FALSE(cipher.Decrypt(bad).IsOk()) << bad;
  }
  const auto wrongKey = other.Value().Decrypt(Vectors[0].Base64);
  // A wrong key almost always breaks the padding; if the padding happens to
  // pass, the text differs.
  EXPECT_TRUE(!wrongKey.IsOk() || wrongKey.Value() != Vectors[0].Plain);
}

using testing::BackendTest;

TEST_F(BackendTest, UtilsCipherUsesTheSettingsSecretAndDerivesOnce) {
  const auto first = RememberCipher::ForEngine(*engine, testing::TestSecret);
  const auto again = RememberCipher::ForEngine(*engine, testing::TestSecret);
  ASSERT_TRUE(first.IsOk());
  // Both calls must give the same cipher, so the 1000 iterations of key derivation run once per
  // engine and secret.
  EXPECT_EQ(first.Value(), again.Value());
  EXPECT_EQ(ke_DataBaseUtils::Encrypt("alice:hunter2").Value(), Vectors[0].Base64);
  EXPECT_EQ(ke_DataBaseUtils::Decrypt(Vectors[0].Base64).Value(), "alice:hunter2");
  EXPECT_EQ(ke_DataBaseUtils::Decrypt("").Value(), "");
  EXPECT_FALSE(ke_DataBaseUtils::Decrypt("garbage").IsOk());
}

}  // namespace
}  // namespace rask
