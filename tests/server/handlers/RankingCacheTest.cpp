#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/handlers/RankingCache.h"

namespace rask::server::test {
namespace {

using namespace std::chrono_literals;

struct RankingCacheTest : ::testing::Test {
  std::chrono::steady_clock::time_point at{};
  RankingCache::Clock clock = [this] { return at; };
};

TEST_F(RankingCacheTest, AnAnswerServesEqualRequestsUntilItsLifetimeIsOver) {
  RankingCache cache(1000ms, 64, clock);
  EXPECT_FALSE(cache.Find(10, "tom"));
  cache.Keep(10, "tom", "lines of tom");
  cache.Keep(10, "", "lines without a name");
  at += 999ms;
  EXPECT_EQ(cache.Find(10, "tom"), "lines of tom");
  EXPECT_EQ(cache.Find(10, ""), "lines without a name");
  // Another number of lines or another name is another request.
  EXPECT_FALSE(cache.Find(1, "0tom"));
  EXPECT_FALSE(cache.Find(100, "tom"));
  EXPECT_FALSE(cache.Find(10, "Tom"));
  at += 1ms;
  EXPECT_FALSE(cache.Find(10, "tom"));
  // A newer answer replaces the old one and lives from when it was kept.
  cache.Keep(10, "tom", "newer lines");
  at += 500ms;
  EXPECT_EQ(cache.Find(10, "tom"), "newer lines");
}

TEST_F(RankingCacheTest, ALifetimeOfZeroKeepsNothing) {
  RankingCache cache(0ms, 64, clock);
  cache.Keep(10, "tom", "lines");
  EXPECT_FALSE(cache.Find(10, "tom"));
}

TEST_F(RankingCacheTest, AFullCacheKeepsNoMoreUntilItsAnswersAge) {
  RankingCache cache(1000ms, 16, clock);  // one entry in each shard
  for (int i = 0; i < 200; ++i) cache.Keep(10, "player" + std::to_string(i), "lines");
  int kept = 0;
  for (int i = 0; i < 200; ++i) kept += cache.Find(10, "player" + std::to_string(i)) ? 1 : 0;
  EXPECT_LE(kept, 16);
  EXPECT_GT(kept, 0);
  // Once the young answers have aged, a new one finds room.
  at += 1000ms;
  cache.Keep(10, "late", "late lines");
  EXPECT_EQ(cache.Find(10, "late"), "late lines");
}

}  // namespace
}  // namespace rask::server::test
