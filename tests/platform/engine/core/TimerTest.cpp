/*
 * Drives the engine's named timers through fixed frames and checks on which frames the callbacks
 * run. Each test starts timers on one component with a callback that stores the current frame
 * number, steps the engine, then compares the stored frames with the expected ones. Timers advance
 * only inside the engine's step, so nothing here depends on real time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"

namespace rask::engine {
namespace {

class Clock : public Component {};

struct TimerFixture : ::testing::Test {
  // Must stay above the component reference, whose initializer creates the object in this engine;
  // members are initialized in declaration order.
  Engine engine;
  Clock& clock = engine.CreateGameObject("Clock").AddComponent<Clock>();
  std::vector<std::int64_t> frames;  // the frame of each run

  std::function<void()> Record() {
    return [this] { frames.push_back(engine.GetTime().FrameCount()); };
  }
  void Run(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.02F);
  }
};

TEST_F(TimerFixture, RepeatingTimerFirstRunAndPeriod) {
  // First run after 0.1 s (frame 5 at 50 frames per second), then every 0.06 s.
  ASSERT_TRUE(clock.InvokeRepeating("BanComprobation", 0.1F, 0.06F, Record()));
  // The due times are 0.1, 0.16, 0.22 and 0.28 s, which are frames 5, 8, 11 and 14; the next one,
  // at 0.34 s, lies past frame 15.
  Run(15);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{5, 8, 11, 14}));
  EXPECT_TRUE(clock.IsInvoking("BanComprobation"));
}

TEST_F(TimerFixture, OnceTimerAndCancelByName) {
  clock.Invoke("Refresh", 0.04F, Record());
  clock.Invoke("Refresh", 0.08F, Record());  // same name: both are kept
  clock.Invoke("Other", 0.04F, Record());
  Run(2);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 2}));
  EXPECT_TRUE(clock.IsInvoking("Refresh"));
  // Drops the second Refresh, which was due at 0.08 s, frame 4. The five further frames pass that
  // point and must add nothing.
  clock.CancelInvoke("Refresh");
  EXPECT_FALSE(clock.IsInvoking("Refresh"));
  Run(5);
  EXPECT_EQ(frames.size(), 2U);
  EXPECT_FALSE(clock.IsInvoking());
}

TEST_F(TimerFixture, LongFrameRunsARepeatingTimerOnceAndKeepsItsPhase) {
  ASSERT_TRUE(clock.InvokeRepeating("Tick", 0.1F, 0.1F, Record()));
  engine.Step(0.35F);  // due at 0.1, 0.2, 0.3: runs once
  EXPECT_EQ(frames.size(), 1U);
  engine.Step(0.02F);  // 0.37: next due at 0.4
  EXPECT_EQ(frames.size(), 1U);
  // Brings the clock to 0.40 s, where the kept phase is due. A timer that restarted its period at
  // the long frame would wait until 0.45 s.
  engine.Step(0.03F);
  EXPECT_EQ(frames.size(), 2U);
}

TEST_F(TimerFixture, TimeScaleZeroHoldsTimersAndBadPeriodsAreRefused) {
  clock.Invoke("Later", 0.02F, Record());
  engine.GetTime().SetTimeScale(0.0F);
  Run(10);
  EXPECT_TRUE(frames.empty());
  engine.GetTime().SetTimeScale(1.0F);
  Run(1);
  EXPECT_EQ(frames.size(), 1U);
  EXPECT_FALSE(clock.InvokeRepeating("Bad", 0.0F, 0.0F, Record()));
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "period"));
}

TEST_F(TimerFixture, TimersRunOnInactiveObjectsAndEndWithTheirComponent) {
  ASSERT_TRUE(clock.InvokeRepeating("Tick", 0.02F, 0.02F, Record()));
  clock.GetGameObject().SetActive(false);
  Run(2);
  EXPECT_EQ(frames.size(), 2U);
  engine.Destroy(clock.GetGameObject());
  Run(3);
  EXPECT_EQ(frames.size(), 3U);  // the frame of the Destroy call still ran it
  EXPECT_EQ(engine.GetTimers().Count(), 0U);
}

}  // namespace
}  // namespace rask::engine
