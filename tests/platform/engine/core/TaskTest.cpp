/*
 * Checks how coroutine tasks run on a component: when they start, when each kind of wait resumes,
 * and what stops them. Worker's tasks write a word before and after each wait into a shared list;
 * the tests start them, move frames on with Step and compare the list. A task runs inside
 * StartTask up to its first wait, and later Steps resume it. What a task holds lives in its
 * coroutine frame, so stopping it must destroy that frame, which the tests observe through a
 * shared pointer's use count and the fake client's count of cancelled requests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "platform/net/FakeHttpClient.h"

namespace rask::engine {
namespace {

using testing::Events;

// A component whose tasks write what they do into a list.
class Worker : public Component {
 public:
  explicit Worker(Events& sink) : events(&sink) {}

  // Takes the tag by value: the coroutine frame keeps its own copy, whereas a reference to a
  // temporary would dangle after the first wait.
  Task Inner(std::string tag) {
    Say(tag + ".1");
    co_await NextFrame();
    Say(tag + ".2");
  }
  Task Outer() {
    Say("outer.1");
    StartTask("inner", Inner("inner"));  // runs to its first wait before we go on
    Say("outer.2");
    co_await NextFrame();
    Say("outer.3");
  }
  Task AwaitsNested() {
    Say("parent.1");
    co_await Inner("child");  // nested: the parent continues once the child is done
    Say("parent.2");
  }
  // Both parameters live in the coroutine frame. While the task waits they stay held, and
  // destroying the frame releases them, which makes the guard's use count show whether the task is
  // really gone.
  Task Holding(std::shared_ptr<int> guard, net::HttpRequestPtr request) {
    Say("sent");
    co_await request;
    Say("answered " + request->Body());
    guard.reset();
  }
  // Moves both on, so only the child's frame holds them. They are released only if stopping the
  // parent also destroys the child.
  Task HoldsThroughChild(std::shared_ptr<int> guard, net::HttpRequestPtr request) {
    co_await Holding(std::move(guard), std::move(request));
    Say("parent after child");
  }
  // Has no end of its own, so it runs until something stops it.
  Task Loop(std::string tag) {
    for (;;) {
      Say(tag);
      co_await NextFrame();
    }
  }
  Task Sleep(float seconds) {
    co_await WaitSeconds(seconds);
    Say("woke");
  }
  Task SleepRealtime(float seconds) {
    co_await WaitSecondsRealtime(seconds);
    Say("woke realtime");
  }
  // Reads through a pointer because the test changes the flag later; the flag must outlive the
  // task.
  Task Until(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Say("condition");
  }
  Task AtEnd() {
    co_await EndOfFrame();
    Say("end of frame");
  }
  Task Throws() {
    // Waits first, so the exception leaves from a resumed task inside Step and not from StartTask.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  Task Immediate() {
    Say("done at once");
    co_return;
  }
  Task AwaitsHandle(TaskHandle other) {
    co_await other;
    Say("other ended");
  }
  Task DeactivatesItself() {
    Say("before");
    GetGameObject().SetActive(false);
    Say("still running until the wait");
    co_await NextFrame();
    Say("never");
  }

 protected:
  // Marks the place of LateUpdate among the task entries; tests that don't compare it remove it
  // with DropLate.
  void LateUpdate() override { Say("late"); }

 private:
  void Say(std::string text) { events->push_back(std::move(text)); }
  Events* events;
};

struct TaskFixture : ::testing::Test {
  Events events;  // outlives the engine, whose teardown still reports
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  // Runs while the fixture's members are being initialised, so http must be declared above engine,
  // and object and worker below it.
  Engine engine{[this] {
    EngineConfig c;
    c.Http = http;
    return c;
  }()};
  GameObject& object = engine.CreateGameObject("Host");
  Worker& worker = object.AddComponent<Worker>(events);

  void DropLate() { std::erase(events, "late"); }
};

TEST_F(TaskFixture, TaskStartedInsideAnotherRunsToItsFirstWaitFirst) {
  worker.StartTask("outer", worker.Outer());
  EXPECT_EQ(events, (Events{"outer.1", "inner.1", "outer.2"}));
  // Outer resumes before inner because it was started first, although inner was the first to reach
  // a wait.
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"outer.1", "inner.1", "outer.2", "outer.3", "inner.2"}));  // start order
  EXPECT_EQ(engine.TaskCount(), 0U);
}

TEST_F(TaskFixture, NestedTaskFinishesBeforeItsParentContinues) {
  worker.StartTask(worker.AwaitsNested());
  // One step is enough: the parent continues in the same frame in which its child ends, with no
  // extra wait.
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"parent.1", "child.1", "child.2", "parent.2"}));
}

TEST_F(TaskFixture, RequestWaitResumesInTheFrameOfTheReply) {
  auto guard = std::make_shared<int>(1);
  worker.StartTask("save", worker.Holding(guard, engine.Http()->Get("http://h/a")));
  engine.Step(0.02F);
  EXPECT_TRUE(worker.IsTaskRunning("save"));
  // The reply is set between frames; the next Step picks it up and resumes the task within that
  // same frame.
  http->Respond(http->Last(), "success");
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"sent", "answered success"}));
  EXPECT_FALSE(worker.IsTaskRunning("save"));
}

// A task holding a request and a guard: table of the ways it can be stopped.
TEST_F(TaskFixture, StoppingReleasesWhatTheTaskHolds) {
  struct Case {
    const char* Name;
    void (*Stop)(Engine&, GameObject&, Worker&);
    // False only for Destroy, which waits for the frame's end; the other three ways release the
    // guard before they return.
    bool ReleasedBeforeFrameEnd;
  };
  const Case cases[] = {
      {"destroy", [](Engine& e, GameObject& o, Worker&) { e.Destroy(o); }, false},
      {"deactivate", [](Engine&, GameObject& o, Worker&) { o.SetActive(false); }, true},
      {"stop by name", [](Engine&, GameObject&, Worker& w) { w.StopTask("save"); }, true},
      {"stop all", [](Engine&, GameObject&, Worker& w) { w.StopAllTasks(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& host = engine.CreateGameObject(c.Name);
    auto& w = host.AddComponent<Worker>(events);
    auto guard = std::make_shared<int>(1);
    const std::size_t cancelledBefore = http->CancelledCount();
    TaskHandle handle = w.StartTask("save", w.Holding(guard, engine.Http()->Post("http://h/s", {})));
    // One reference is the local variable, the other sits in the waiting task.
    EXPECT_EQ(guard.use_count(), 2);
    c.Stop(engine, host, w);
    EXPECT_EQ(guard.use_count() == 1, c.ReleasedBeforeFrameEnd);
    engine.Step(0.02F);
    EXPECT_EQ(guard.use_count(), 1);
    EXPECT_FALSE(handle.IsRunning());
    // The client is shared by all cases, so the count is compared with its value before this case.
    EXPECT_EQ(http->CancelledCount(), cancelledBefore + 1);  // the request was dropped in flight
  }
}

TEST_F(TaskFixture, StoppingAParentReleasesItsNestedChild) {
  auto guard = std::make_shared<int>(1);
  TaskHandle h = worker.StartTask(worker.HoldsThroughChild(guard, engine.Http()->Get("http://h/n")));
  EXPECT_EQ(guard.use_count(), 2);
  h.Stop();
  EXPECT_EQ(guard.use_count(), 1);
  EXPECT_EQ(http->CancelledCount(), 1U);
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"sent"}));
}

TEST_F(TaskFixture, DisablingTheComponentDoesNotStopItsTasks) {
  worker.StartTask("loop", worker.Loop("tick"));
  worker.SetEnabled(false);
  engine.Step(0.02F);
  // One tick comes from StartTask and one from the Step. There is no "late" entry, because a
  // disabled component gets no LateUpdate.
  EXPECT_EQ(events, (Events{"tick", "tick"}));
}

TEST_F(TaskFixture, NamedStartModesAndStop) {
  worker.StartTask("loop", worker.Loop("a"));
  // Calling Loop only creates the task; its body does not run until it is started, so dropping it
  // here leaves no "b" in the list.
  worker.StartTask("loop", worker.Loop("b"), TaskStart::IfNotRunning);  // dropped unstarted
  worker.StartTask("loop", worker.Loop("c"));                           // both run
  EXPECT_EQ(events, (Events{"a", "c"}));
  events.clear();
  // Stops both running tasks of that name, not just the newest, before the new one starts.
  worker.StartTask("loop", worker.Loop("d"), TaskStart::Restart);  // replaces a and c
  worker.StartTask("other", worker.Loop("o"));
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"d", "o", "d", "o"}));
  worker.StopTask("loop");
  EXPECT_FALSE(worker.IsTaskRunning("loop"));
  EXPECT_TRUE(worker.IsTaskRunning("other"));
  EXPECT_EQ(worker.RunningTaskCount(), 1U);
}

TEST_F(TaskFixture, SecondsWaitDoesNotFinishWhileTimeScaleIsZero) {
  worker.StartTask(worker.Sleep(0.1F));
  worker.StartTask(worker.SleepRealtime(0.1F));
  engine.GetTime().SetTimeScale(0.0F);
  // 100 × 0.02 gives 2 seconds of real time and no game time, so only the realtime wait ends.
  for (int i = 0; i < 100; ++i) engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events, (Events{"woke realtime"}));
  EXPECT_EQ(engine.GetTime().GameTime(), 0.0);
  engine.GetTime().SetTimeScale(1.0F);
  // Game time reaches 0.08, still short of 0.1.
  for (int i = 0; i < 4; ++i) engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events.size(), 1U);
  engine.Step(0.02F);  // 5 × 0.02 = 0.1
  DropLate();
  EXPECT_EQ(events, (Events{"woke realtime", "woke"}));
}

TEST_F(TaskFixture, ConditionEndOfFrameAndHandleWaits) {
  bool flag = false;
  worker.StartTask(worker.Until(&flag));
  TaskHandle loop = worker.StartTask("loop", worker.Loop("x"));
  worker.StartTask(worker.AwaitsHandle(loop));
  worker.StartTask(worker.AtEnd());
  engine.Step(0.02F);
  // The first x comes from StartTask and the second from the Step. Tasks resume before LateUpdate,
  // and the end of frame wait ends after it.
  EXPECT_EQ(events, (Events{"x", "x", "late", "end of frame"}));
  events.clear();
  flag = true;
  // The waiting task needs the loop to end, not to complete, so stopping it is enough; the waiter
  // goes on in the next Step.
  loop.Stop();
  engine.Step(0.02F);
  EXPECT_EQ(events, (Events{"condition", "other ended", "late"}));
  // Awaiting a task that is not running continues at once.
  worker.StartTask(worker.AwaitsHandle(TaskHandle{}));
  EXPECT_EQ(events.back(), "other ended");
}

TEST_F(TaskFixture, EdgeCasesOfStarting) {
  // Finishing inside StartTask.
  TaskHandle done = worker.StartTask(worker.Immediate());
  EXPECT_FALSE(done.IsRunning());
  EXPECT_EQ(events, (Events{"done at once"}));
  // An exception ends the task and is logged; the frame goes on.
  TaskHandle failing = worker.StartTask("risky", worker.Throws());
  // The task is resumed here and throws; Step must catch it, log the task's name and return
  // normally.
  engine.Step(0.02F);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "Task 'risky' ended by an exception: boom"));
  // Inactive hosts start nothing.
  object.SetActive(false);
  EXPECT_FALSE(worker.StartTask("late", worker.Immediate()).IsRunning());
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "couldn't be started"));
  // The last entry is still the one LateUpdate wrote in the Step above, which shows that the
  // refused task's body never ran.
  EXPECT_EQ(events.back(), "late");
}

TEST_F(TaskFixture, TaskThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  TaskHandle h = worker.StartTask(worker.DeactivatesItself());
  // The task switched its own object off while running. Its frame cannot be destroyed under the
  // code being executed, so it ends at its co_await, still inside StartTask.
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(events, (Events{"before", "still running until the wait"}));
  // Activating the object again does not bring back a stopped task; the Step adds nothing but
  // "late".
  object.SetActive(true);
  engine.Step(0.02F);
  DropLate();
  EXPECT_EQ(events.size(), 2U);
}

}  // namespace
}  // namespace rask::engine
