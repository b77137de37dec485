/*
 * Checks the Result and Status types and the two macros that pass errors up. Small helpers such as
 * Parse and Sum return early through the macros, and the tests use counters to see how far each
 * one got. Some rules are checked by the compiler alone, through static assertions and a type that
 * cannot be copied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/common/Result.h"

namespace rask {
namespace {

// A Result<bool> never converts to bool, so a check of success cannot be
// mistaken for a check of the value.
static_assert(!std::is_constructible_v<bool, Result<bool>>);
// The other types do convert, so only Result<bool> is barred. The trait covers explicit conversion
// as well.
static_assert(std::is_constructible_v<bool, Result<int>>);
static_assert(std::is_constructible_v<bool, Status>);

Status FailWith(ErrorCode code, std::string text) { return MakeError(code, std::move(text)); }

// Empty text is the input that yields an error here; the tests otherwise pass digits.
Result<int> Parse(const std::string& text) {
  if (text.empty()) return MakeError(ErrorCode::Invalid, "empty");
  return std::stoi(text);
}

// Adds two parsed numbers, stopping at the first failure.
Result<int> Sum(const std::string& a, const std::string& b, int& reached) {
  // On failure the macro returns from Sum itself, so reached keeps the number of parses that
  // succeeded: 0, 1 or 2.
  RASK_TRY_ASSIGN(const int x, Parse(a));
  reached = 1;
  RASK_TRY_ASSIGN(const int y, Parse(b));
  reached = 2;
  return x + y;
}

TEST(ResultTest, ValueAndErrorAreKeptApart) {
  Result<int> ok = 7;
  Result<int> failed = MakeError(ErrorCode::NotFound, "no such key");
  EXPECT_TRUE(ok.IsOk());
  EXPECT_EQ(ok.Value(), 7);
  EXPECT_EQ(failed.ValueOr(-1), -1);
  EXPECT_EQ(failed.Err().Code, ErrorCode::NotFound);
  EXPECT_EQ(failed.ErrorText(), "no such key");
  EXPECT_TRUE(Ok().IsOk());
  EXPECT_EQ(FailWith(ErrorCode::Io, "disk").Err().Code, ErrorCode::Io);
}

TEST(ResultTest, TryAssignStopsAtTheFirstFailureWithItsError) {
  int reached = 0;
  auto sum = Sum("2", "40", reached);
  ASSERT_TRUE(sum.IsOk());
  EXPECT_EQ(sum.Value(), 42);
  EXPECT_EQ(reached, 2);

  reached = 0;
  auto second = Sum("2", "", reached);
  ASSERT_FALSE(second.IsOk());
  EXPECT_EQ(second.Err().Code, ErrorCode::Invalid);
  EXPECT_EQ(second.ErrorText(), "empty");
  // "2" parsed and set reached to 1, then the empty text ended Sum before the second assignment.
  EXPECT_EQ(reached, 1);

  reached = 0;
  EXPECT_FALSE(Sum("", "1", reached).IsOk());
  EXPECT_EQ(reached, 0);
}

// The counter shows that the macro evaluates its argument once: two uses give two calls, where a
// second evaluation would give more.
TEST(ResultTest, TryEvaluatesOnceAndPassesOnIntoAnyResult) {
  int calls = 0;
  auto step = [&calls](bool fail) -> Status {
    ++calls;
    return fail ? FailWith(ErrorCode::Refused, "no") : Ok();
  };
  // The steps return Status but this returns Result<std::string>, so an error has to cross from
  // one type to the other.
  auto run = [&step](bool failSecond) -> Result<std::string> {
    RASK_TRY(step(false));
    RASK_TRY(step(failSecond));
    return std::string("done");
  };
  auto done = run(false);
  ASSERT_TRUE(done.IsOk());
  EXPECT_EQ(done.Value(), "done");
  EXPECT_EQ(calls, 2);

  calls = 0;
  auto failed = run(true);
  ASSERT_FALSE(failed.IsOk());
  EXPECT_EQ(failed.Err().Code, ErrorCode::Refused);
  EXPECT_EQ(calls, 2);

  // A Result with a value is accepted too; the value is dropped.
  auto drops = []() -> Status {
    RASK_TRY(Parse(""));
    return Ok();
  };
  EXPECT_EQ(drops().Err().Code, ErrorCode::Invalid);
}

TEST(ResultTest, TryAssignMovesATemporaryAndCopiesANamedResult) {
  // A unique_ptr cannot be copied, so this compiles only if the macro moves the value out.
  auto make = []() -> Result<std::unique_ptr<int>> { return std::make_unique<int>(5); };
  auto takeOwned = [&make]() -> Result<int> {
    RASK_TRY_ASSIGN(auto owned, make());
    // Compiles only if the macro's own helper names differ between two uses in one scope.
    RASK_TRY_ASSIGN(auto other, make());  // a second temporary in the same scope
    return *owned + *other;
  };
  EXPECT_EQ(takeOwned().ValueOr(0), 10);

  // A named Result must be copied from, as the caller may still read it; the last check finds its
  // text intact.
  Result<std::string> named = std::string("kept");
  auto copy = [&named]() -> Status {
    RASK_TRY_ASSIGN(std::string text, named);
    return text == "kept" ? Ok() : FailWith(ErrorCode::Internal, text);
  };
  EXPECT_TRUE(copy().IsOk());
  EXPECT_EQ(named.Value(), "kept");
}

}  // namespace
}  // namespace rask
