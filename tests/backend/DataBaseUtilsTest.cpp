/*
 * Covers the helpers for request forms, hashing, random keys, time text, number parsing and scene
 * loading. Tests on the BackendTest fixture use its engine, log and secret, while the plain ones
 * call functions that need no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BackendFixture.h"
#include "backend/ke_DataBaseUtils.h"
#include "protocol/RequestHash.h"

namespace rask {
namespace {

using testing::BackendTest;

// MD5 of "1" followed by the test secret, computed with Python's hashlib.
constexpr const char* HashOf1 = "ce727e94d3de73af4e5800fa75bbaa9d";

TEST_F(BackendTest, CreateFormWithoutADataStoreHashesOne) {
  // No user provider has been set, so the hash falls back to the id 1.
  const protocol::Form form = ke_DataBaseUtils::CreateForm(true);
  ASSERT_EQ(form.Size(), 1u);
  EXPECT_EQ(form.Fields()[0].Name, "hash");
  EXPECT_EQ(form.Fields()[0].Value, HashOf1);
  EXPECT_TRUE(ke_DataBaseUtils::CreateForm(false).Empty());
}

TEST_F(BackendTest, CreateFormHashesTheSignedInUsersId) {
  std::optional<std::int32_t> signedIn;
  // The provider is asked on each CreateForm call and captures signedIn by reference, so the
  // assignment below changes the next hash without registering again.
  ke_DataBaseUtils::SetBasicHashUserProvider(*engine, [&] { return signedIn; });
  EXPECT_EQ(ke_DataBaseUtils::CreateForm(true).Get("hash"), HashOf1);  // store exists, nobody signed in
  signedIn = 42;
  EXPECT_EQ(ke_DataBaseUtils::CreateForm(true).Get("hash"), protocol::RequestHash("42", testing::TestSecret));
}

TEST(DataBaseUtils, Md5SumIsUpperCaseWithNonAsciiAsQuestionMark) {
  EXPECT_EQ(ke_DataBaseUtils::Md5Sum("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // Each accented letter is two bytes in UTF-8 but becomes a single question mark, so the five
  // bytes hash like the three characters "?t?".
  EXPECT_EQ(ke_DataBaseUtils::Md5Sum("\xc3\xa9t\xc3\xa9"), ke_DataBaseUtils::Md5Sum("?t?"));
}

TEST(DataBaseUtils, GenerateKeyDrawsFromTheAlphabet) {
  EXPECT_EQ(ke_DataBaseUtils::GenerateKey(0), "");
  EXPECT_EQ(ke_DataBaseUtils::GenerateKey(-5), "");
  for (int round = 0; round < 50; ++round) {
    const std::string key = ke_DataBaseUtils::GenerateKey(8);
    ASSERT_EQ(key.size(), 8u);
    for (char c : key) {
      EXPECT_NE(protocol::KeyAlphabet.find(c), std::string_view::npos) << key;
      EXPECT_TRUE(c != 'i' && c != 'j' && c != 'k') << key;
    }
  }
  // Every position of the alphabet is reachable: over many draws each of the
  // 59 distinct characters shows up.
  const std::string many = ke_DataBaseUtils::GenerateKey(20000);
  // With an even draw, the chance of missing a given character is about (58/59) to the power
  // 20000, far too small to make this test fail at random.
  for (char c : protocol::KeyAlphabet) {
    EXPECT_NE(many.find(c), std::string::npos) << c;
  }
}

TEST(DataBaseUtils, TimeFormatShowsTotalHoursAndDropsSeconds) {
  // Hours are the whole total and minutes the remainder: 363540 is 100 * 3600 + 59 * 60, hence
  // 100h:59m. Negative input keeps the sign on both parts, so -5400 is -1 hour and -30 minutes.
  // NaN, infinity and values too large to convert read as zero.
  const std::pair<float, const char*> table[] = {
      {0.0F, "00h:00m"},
      {59.0F, "00h:00m"},
      {60.0F, "00h:01m"},
      {3599.0F, "00h:59m"},
      {3600.0F, "01h:00m"},
      {86399.0F, "23h:59m"},
      {90000.0F, "25h:00m"},  // a whole day counts in the hours
      {360000.0F, "100h:00m"},
      {363540.0F, "100h:59m"},
      {-5400.0F, "-01h:-30m"},
      {std::numeric_limits<float>::quiet_NaN(), "00h:00m"},
      {std::numeric_limits<float>::infinity(), "00h:00m"},
      {3.0e38F, "00h:00m"},
  };
  for (const auto& [seconds, text] : table) {
    EXPECT_EQ(ke_DataBaseUtils::TimeFormat(seconds), text) << seconds;
  }
}

TEST_F(BackendTest, ToIntParsesOrWarns) {
  EXPECT_EQ(ke_DataBaseUtils::ToInt(" -12 "), -12);
  EXPECT_EQ(ke_DataBaseUtils::ToInt("+7"), 7);
  EXPECT_FALSE(Logged("Can't parse"));
  // A failure returns 0, just as a valid "0" would, so only the warning tells them apart. Trailing
  // letters and numbers beyond 32 bits both count as failures.
  EXPECT_EQ(ke_DataBaseUtils::ToInt("12a"), 0);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Can't parse this string: 12a"));
  EXPECT_EQ(ke_DataBaseUtils::ToInt("99999999999"), 0);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Can't parse this string: 99999999999"));
}

TEST(DataBaseUtils, ContainsAnyIsCaseSensitive) {
  EXPECT_TRUE(ke_DataBaseUtils::ContainsAny("the clan", {"x", "clan"}));
  EXPECT_FALSE(ke_DataBaseUtils::ContainsAny("the CLAN", {"clan"}));
  // An empty list matches nothing.
  EXPECT_FALSE(ke_DataBaseUtils::ContainsAny("anything", {}));
}

TEST_F(BackendTest, LoadLevelTakesEffectNextFrame) {
  // Login adds 1 and MainMenu adds 10, so the sum shows which scenes were built: 10 after the
  // first load, 11 after the second.
  int built = 0;
  ASSERT_TRUE(engine->GetScenes().Register(0, "Login", [&](engine::Engine&) { ++built; }).IsOk());
  ASSERT_TRUE(engine->GetScenes().Register(1, "MainMenu", [&](engine::Engine&) { built += 10; }).IsOk());
  ke_DataBaseUtils::LoadLevel("MainMenu");
  // The call only queues the load; the scene is built during the next step.
  EXPECT_EQ(built, 0);
  engine->Step(0.016F);
  EXPECT_EQ(built, 10);
  // Loads by index this time, where the call above went by name.
  ke_DataBaseUtils::LoadLevel(0);
  engine->Step(0.016F);
  EXPECT_EQ(built, 11);
}

}  // namespace
}  // namespace rask
