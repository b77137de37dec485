// The limiter against a real store: where each limit starts refusing, what a
// success forgets, and that the window ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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
    limiter = std::make_unique<SignInLimiter>(*store, SignInLimits{3, 5, 3600});
  }

  Admission May(std::string_view name, std::string_view address) {
    auto allowed = limiter->MayTry(name, address);
    EXPECT_TRUE(allowed.IsOk()) << (allowed ? "" : allowed.ErrorText());
    return allowed.ValueOr(Admission::Allowed);
  }
  void Fail(std::string_view name, std::string_view address) {
    ASSERT_TRUE(limiter->RecordFailure(name, address).IsOk());
  }

  testing::TempFolder folder{"rask-limiter"};
  std::atomic<std::int64_t> now{1'000'000};
  std::unique_ptr<Store> store;
  std::unique_ptr<SignInLimiter> limiter;
};

TEST_F(SignInLimiterTest, AccountLimitStartsAtItsCountAndASuccessForgetsIt) {
  for (int i = 0; i < 2; ++i) Fail("ann", "10.0.0.1");
  EXPECT_EQ(May("ann", "10.0.0.1"), Admission::Allowed);
  Fail("ann", "10.0.0.2");
  EXPECT_EQ(May("ann", "10.0.0.9"), Admission::Limited);  // any address
  EXPECT_EQ(May("bob", "10.0.0.1"), Admission::Allowed);  // the address has 2 of 5
  ASSERT_TRUE(limiter->RecordSuccess("ann").IsOk());
  EXPECT_EQ(May("ann", "10.0.0.1"), Admission::Allowed);
}

TEST_F(SignInLimiterTest, AddressLimitHoldsForEveryAccountUntilTheWindowEnds) {
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (const char* name : names) Fail(name, "192.0.2.7");
  EXPECT_EQ(May("fresh", "192.0.2.7"), Admission::Limited);
  EXPECT_EQ(May("fresh", "192.0.2.8"), Admission::Allowed);
  now += 3601;
  EXPECT_EQ(May("fresh", "192.0.2.7"), Admission::Allowed);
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
