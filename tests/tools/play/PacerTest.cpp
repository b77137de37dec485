// When the demo's loop ticks: near real time, never asleep on a reply.

#include <gtest/gtest.h>

#include "tools/rask/play/Pacer.h"

namespace rask::play {
namespace {

// Drives Pacer with made-up times in seconds, so nothing here sleeps or reads a real clock. The
// tests report ticks with Ticked and ask WaitBeforeTick how long to hold the next one, giving the
// time, whether requests are in flight and whether a reply has come. An answer of 0 means tick
// now.
constexpr double Frame = 0.1;

TEST(Pacer, SleepsUntilTheTickIsDueWhenNothingIsInFlight) {
  Pacer pacer(Frame, 1.0, true);
  EXPECT_EQ(pacer.WaitBeforeTick(10.0, false, false), 0.0) << "the first tick runs at once";
  pacer.Ticked(10.0);
  EXPECT_NEAR(pacer.WaitBeforeTick(10.03, false, false), 0.07, 1e-9);
  EXPECT_EQ(pacer.WaitBeforeTick(10.1, false, false), 0.0);
}

TEST(Pacer, WhileRequestsAreInFlightItOnlyWaitsInSlicesAndTicksOnAReply) {
  Pacer pacer(Frame, 0.25, true);
  pacer.Ticked(10.0);
  EXPECT_EQ(pacer.WaitBeforeTick(10.01, true, false), Pacer::PollSlice);
  EXPECT_EQ(pacer.WaitBeforeTick(10.01, true, true), 0.0) << "a reply is handled at once";
  // Early ticks run ahead of real time by at most the lead.
  double now = 10.01;
  int early = 0;
  // The tick at 10.0 makes the next one due at 10.1. At 10.01 the ticks due at 10.1 and 10.2 are
  // 0.09 and 0.19 s ahead and may run, but the one due at 10.3 is 0.29 s ahead, beyond the lead of
  // 0.25. The limit of 100 ends the loop should the lead not hold.
  while (pacer.WaitBeforeTick(now, true, true) == 0.0 && early < 100) {
    pacer.Ticked(now);
    ++early;
  }
  EXPECT_EQ(early, 2) << "0.25 s of lead holds two more frames of 0.1 s";
  EXPECT_GT(pacer.WaitBeforeTick(now, true, true), 0.0);
}

TEST(Pacer, ALoopThatFellBehindDoesNotCatchUpInABurst) {
  Pacer pacer(Frame, 1.0, true);
  pacer.Ticked(10.0);
  pacer.Ticked(15.0);  // a five-second stall
  // Had the schedule kept counting from 10.0, the next tick would be long overdue and the wait
  // would be 0 for many ticks in a row.
  EXPECT_GT(pacer.WaitBeforeTick(15.01, false, false), 0.0) << "the schedule starts again from now";
}

TEST(Pacer, AsFastAsPossibleStillWaitsForTheServer) {
  Pacer pacer(Frame, Pacer::Unlimited, false);
  pacer.Ticked(10.0);
  EXPECT_EQ(pacer.WaitBeforeTick(10.0, false, false), 0.0);
  EXPECT_EQ(pacer.WaitBeforeTick(10.0, true, false), Pacer::PollSlice)
      << "game time does not run on while a reply is awaited, so step time-outs mean server time";
  EXPECT_EQ(pacer.WaitBeforeTick(10.0, true, true), 0.0);
}

}  // namespace
}  // namespace rask::play
