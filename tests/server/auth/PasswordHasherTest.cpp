// Argon2id password hashing.

#include <gtest/gtest.h>

#include "server/auth/PasswordHasher.h"

namespace rask::server {
namespace {

// Hashes one password twice at a low cost, then checks the encoded form, the salt and which stored
// hashes and passwords Verify turns down.
TEST(PasswordHasher, HashesVerifyAndRefuse) {
  const PasswordHasher hasher(Argon2Params{64, 1, 1});
  auto first = hasher.Hash("correct horse");
  auto second = hasher.Hash("correct horse");
  ASSERT_TRUE(first && second);
  // rfind from position 0 can match only at the start, so 0 means the prefix carries the 64, 1, 1
  // given to the constructor.
  EXPECT_EQ(first.Value().rfind("$argon2id$v=19$m=64,t=1,p=1$", 0), 0u);
  EXPECT_NE(first.Value(), second.Value()) << "every hash has its own salt";
  EXPECT_TRUE(hasher.Verify(first.Value(), "correct horse"));
  EXPECT_FALSE(hasher.Verify(first.Value(), "correct horsE"));
  // A stored hash that is empty or cannot be parsed gives false, like a wrong password.
  EXPECT_FALSE(hasher.Verify("", "correct horse"));
  EXPECT_FALSE(hasher.Verify("$argon2id$garbage", "correct horse"));
  EXPECT_FALSE(hasher.VerifyUnknownUser("anything"));
  // The default cost is OWASP's minimum for Argon2id.
  EXPECT_EQ(Argon2Params{}.MemoryKiB, 19456u);
  EXPECT_EQ(Argon2Params{}.Iterations, 2u);
}

}  // namespace
}  // namespace rask::server
