/*
 * Checks how a MulticastEvent keeps, removes and calls its listeners. Every listener writes a line
 * to a shared log, so comparing the log proves both who was called and in which order. The fixture
 * points the global at its own log before each test and clears it afterwards. Free functions are
 * matched by address, and member listeners by object and method together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/framework/MulticastEvent.h"

namespace rask {
namespace {

// Free functions receive nothing but the event's value, so they can reach the running test's log
// only through a global.
std::vector<std::string>* calls = nullptr;

void FreeListener(int value) { calls->push_back("free " + std::to_string(value)); }
void OtherFreeListener(int value) { calls->push_back("other " + std::to_string(value)); }

struct Listener : engine::Component {
  std::string tag;
  void OnValue(int value) { calls->push_back(tag + " " + std::to_string(value)); }
  void OnOther(int value) { calls->push_back(tag + " other " + std::to_string(value)); }
};

class MulticastEventTest : public ::testing::Test {
 protected:
  void SetUp() override { calls = &log; }
  void TearDown() override { calls = nullptr; }
  std::vector<std::string> log;
};

TEST_F(MulticastEventTest, AddingTwiceRunsTwiceAndRemovingTakesOneRegistration) {
  MulticastEvent<int> event;
  event.Add(&FreeListener);
  event.Add(&OtherFreeListener);
  event.Add(&FreeListener);
  event.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"free 1", "other 1", "free 1"}));

  log.clear();
  // Three registrations stand as free, other, free. Taking the last match leaves free, other;
  // taking the first would leave other, free and log the lines the other way round.
  event.Remove(&FreeListener);  // the most recent registration goes
  event.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"free 2", "other 2"}));

  log.clear();
  event.Remove(&FreeListener);
  event.Remove(&FreeListener);  // nothing left to remove: no effect
  event.Invoke(3);
  EXPECT_EQ(log, (std::vector<std::string>{"other 3"}));
  EXPECT_EQ(event.Count(), 1U);
}

TEST_F(MulticastEventTest, MemberListenersAreToldApartByObjectAndMethod) {
  engine::Engine engine;
  Listener& a = engine.CreateGameObject("A").AddComponent<Listener>();
  Listener& b = engine.CreateGameObject("B").AddComponent<Listener>();
  a.tag = "a";
  b.tag = "b";
  MulticastEvent<int> event;
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);
  event.Add(&a, &Listener::OnOther);
  // Only the pair of a and OnValue goes. The same method on b and the other method on a stay, in
  // the order they were added.
  event.Remove(&a, &Listener::OnValue);
  event.Invoke(7);
  EXPECT_EQ(log, (std::vector<std::string>{"b 7", "a other 7"}));
}

TEST_F(MulticastEventTest, DestroyedComponentsAreNotCalled) {
  engine::Engine engine;
  engine::GameObject& object = engine.CreateGameObject("Gone");
  Listener& gone = object.AddComponent<Listener>();
  gone.tag = "gone";
  MulticastEvent<int> event;
  event.Add(&gone, &Listener::OnValue);
  event.Add(&FreeListener);
  engine.Destroy(object);
  engine.Step(0.016F);  // destruction happens at the end of the frame
  event.Invoke(4);
  EXPECT_EQ(log, (std::vector<std::string>{"free 4"}));
  // The dead listener is dropped from the count as well as skipped, without a call to Remove.
  EXPECT_EQ(event.Count(), 1U);
}

// Lets the listener reach the event it is registered on. It must be set before the first Invoke
// and is cleared before the local event goes away.
MulticastEvent<int>* selfRemovingEvent = nullptr;
void RemovesItself(int value) {
  calls->push_back("self " + std::to_string(value));
  selfRemovingEvent->Remove(&RemovesItself);
}

TEST_F(MulticastEventTest, ChangesMadeWhileRaisingApplyFromTheNextRaise) {
  MulticastEvent<int> event;
  selfRemovingEvent = &event;
  event.Add(&RemovesItself);
  event.Add(&FreeListener);
  event.Invoke(1);
  event.Invoke(2);
  // The first raise still reaches the free listener after the removal, so a list that changes
  // under the loop must not skip or repeat entries.
  EXPECT_EQ(log, (std::vector<std::string>{"self 1", "free 1", "free 2"}));
  selfRemovingEvent = nullptr;
}

}  // namespace
}  // namespace rask
