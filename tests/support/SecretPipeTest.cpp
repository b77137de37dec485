/*
 * Reads a SecretPipe's file twice in one process: the first read gets the secret with its added
 * newline, the second gets nothing.
 */
#include <gtest/gtest.h>

#include "support/SecretPipe.h"
#include "support/TempFolder.h"

namespace rask::testing {
namespace {

TEST(SecretPipe, TheSecretReadsAsTheFirstLineOfAFileOnce) {
  const SecretPipe pipe("pipe-test-secret");
  ASSERT_FALSE(pipe.File().empty());
  EXPECT_EQ(ReadText(pipe.File()), "pipe-test-secret\n");
  EXPECT_EQ(ReadText(pipe.File()), "") << "a pipe hands its text to one reader";
}

}  // namespace
}  // namespace rask::testing
