// The limiter against a real store: where each limit starts refusing, whom
// it spares, what a right guess gives back, and that the window ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "server/auth/SignInLimiter.h"
#include "server/store/Store.h"
#include "server/store/TempFolder.h"

namespace rask::server {
namespace {

class SignInLimiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    StoreOptions options;
    options.Clock = [this] { return now.load(); };
    auto opened = MakeStore("sqlite:" + (folder.Path() / "limits.db").string(), options);
    ASSERT_TRUE(opened.IsOk()) << opened.ErrorText();
    store = std::move(opened).Value();
    limiter = std::make_unique<SignInLimiter>(*store, SignInLimits{3, 5, 3600, 2});
  }

  // One guess at `name` (account `id`, if any) from `address`; `right` says how it ended.
  Admission Try(std::string_view name, std::optional<std::int32_t> id, std::string_view address,
                bool right = false, GuessKind kind = GuessKind::Password) {
    auto guess = limiter->Begin(kind, name, id, address);
    EXPECT_TRUE(guess.IsOk()) << (guess ? "" : guess.ErrorText());
    if (!guess) return Admission::Limited;
    if (right && guess.Value().Outcome == Admission::Allowed) {
      EXPECT_TRUE(limiter->Succeeded(guess.Value(), kind, id.value_or(0), address).IsOk());
    }
    return guess.Value().Outcome;
  }

  testing::TempFolder folder{"rask-limiter"};
  std::atomic<std::int64_t> now{1'000'000};
  std::unique_ptr<Store> store;
  std::unique_ptr<SignInLimiter> limiter;
};

// The owner signed in from 10.0.0.1 before; strangers use up the account's
// count for unknown addresses, and the owner still gets in.
TEST_F(SignInLimiterTest, GuessesFromElsewhereDoNotLockOutTheOwnersAddress) {
  EXPECT_EQ(Try("ann", 1, "10.0.0.1", true), Admission::Allowed);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(Try("ann", 1, "10.0.0." + std::to_string(i)), Admission::Allowed);
  EXPECT_EQ(Try("ann", 1, "10.0.0.9"), Admission::Limited) << "the account is closed to new addresses";
  EXPECT_EQ(Try("ann", 1, "10.0.0.1", true), Admission::Allowed) << "but not to its owner";
  // The owner's address has its own count: three failures there close it too.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Try("ann", 1, "10.0.0.1"), Admission::Allowed);
  EXPECT_EQ(Try("ann", 1, "10.0.0.1"), Admission::Limited);
  now += 3601;
  EXPECT_EQ(Try("ann", 1, "10.0.0.1", true), Admission::Allowed) << "the window ended";
}

// A shared carrier address that failed at many accounts is closed to other
// accounts, yet not to the accounts its players signed in to before.
TEST_F(SignInLimiterTest, AnAddressLimitSparesAccountsItSignedInTo) {
  EXPECT_EQ(Try("bob", 2, "192.0.2.7", true), Admission::Allowed);
  for (const char* name : {"a", "b", "c", "d", "e"})
    EXPECT_EQ(Try(name, std::nullopt, "192.0.2.7"), Admission::Allowed);
  EXPECT_EQ(Try("fresh", std::nullopt, "192.0.2.7"), Admission::Limited);
  EXPECT_EQ(Try("fresh", std::nullopt, "192.0.2.8"), Admission::Allowed);
  EXPECT_EQ(Try("bob", 2, "192.0.2.7", true), Admission::Allowed);
}

// A right guess is taken back: it uses up nothing of the counts it went into.
TEST_F(SignInLimiterTest, ARightGuessIsNotCountedAsAFailure) {
  EXPECT_EQ(Try("cid", 3, "10.1.0.1"), Admission::Allowed);
  EXPECT_EQ(Try("cid", 3, "10.1.0.1"), Admission::Allowed);
  EXPECT_EQ(Try("cid", 3, "10.1.0.1", true), Admission::Allowed);  // and forgets this address's failures
  EXPECT_EQ(Try("cid", 3, "10.1.0.2"), Admission::Allowed) << "the account has 2 of 3 from new addresses";
  EXPECT_EQ(Try("cid", 3, "10.1.0.3"), Admission::Limited);
}

// Counting and checking are one step: of many guesses at once from the
// owner's address (held to its one count), exactly the limit passes.
TEST_F(SignInLimiterTest, ConcurrentGuessesPassExactlyTheLimit) {
  ASSERT_EQ(Try("dee", 4, "10.2.0.1", true), Admission::Allowed);
  std::atomic<int> allowed{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < 16; ++i) {
    guessers.emplace_back([&] {
      auto guess = limiter->Begin(GuessKind::Password, "dee", 4, "10.2.0.1");
      ASSERT_TRUE(guess.IsOk()) << guess.ErrorText();
      if (guess.Value().Outcome == Admission::Allowed) allowed.fetch_add(1);
    });
  }
  for (auto& guesser : guessers) guesser.join();
  EXPECT_EQ(allowed.load(), 3);
}

// Wrong reset keys close only the address that sent them: the owner's key
// from anywhere else still gets through.
TEST_F(SignInLimiterTest, WrongResetKeysCloseOnlyTheirAddress) {
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Try("eve", 5, "10.3.0.1", false, GuessKind::ResetKey), Admission::Allowed);
  EXPECT_EQ(Try("eve", 5, "10.3.0.1", false, GuessKind::ResetKey), Admission::Limited);
  EXPECT_EQ(Try("eve", 5, "10.3.0.2", true, GuessKind::ResetKey), Admission::Allowed);
}

TEST_F(SignInLimiterTest, CountWithinLetsExactlyTheMaximumThrough) {
  for (int i = 1; i <= 2; ++i) {
    auto counted = limiter->CountWithin("reset:ann", 2);
    ASSERT_TRUE(counted.IsOk());
    EXPECT_EQ(counted.Value(), Admission::Allowed) << i;
  }
  auto third = limiter->CountWithin("reset:ann", 2);
  ASSERT_TRUE(third.IsOk());
  EXPECT_EQ(third.Value(), Admission::Limited);
  EXPECT_EQ(limiter->CountWithin("reset:bob", 2).ValueOr(Admission::Limited), Admission::Allowed);
}

}  // namespace
}  // namespace rask::server
