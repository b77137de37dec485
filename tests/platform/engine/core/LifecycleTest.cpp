/*
 * Checks the order in which components receive their hooks and when objects really go away. Tests
 * build a small hierarchy, change flags or parents or call Destroy, run frames with Step, and
 * compare the result with the event list a Probe filled or with a Ref that turns false when its
 * target is gone. The rules they fix are that Awake comes at once unless a batch or an inactive
 * object holds it back, that Start waits for the first frame in which the component is enabled,
 * and that destruction is marked first and carried out at the end of a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"
#include "platform/engine/Engine.h"

namespace rask::engine {
namespace {

using testing::Events;
using testing::Probe;

// Reads, in Awake, a field the builder sets after AddComponent.
class NeedsField : public Component {
 public:
  int Configured = 0;
  // Stays -1 until Awake runs, which tells "not awake yet" apart from "awake before Configured was
  // set", which would leave 0.
  int SeenInAwake = -1;

 protected:
  void Awake() override { SeenInAwake = Configured; }
};

TEST(Lifecycle, StartRunsBeforeFirstUpdateAndDestroyWaitsForFrameEnd) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  auto& object = engine.CreateGameObject("A");
  auto& probe = object.AddComponent<Probe>(events);
  probe.RecordUpdates = true;
  EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable"}));  // outside a batch: at once

  engine.Step(0.02F);
  // Only marks the object: Find stops returning it at once, while the object itself lasts until
  // the end of the next Step.
  engine.Destroy(object);
  EXPECT_EQ(engine.Find("A"), nullptr);
  Ref<Probe> ref(probe);
  EXPECT_TRUE(ref);  // still alive until the frame ends
  engine.Step(0.02F);
  EXPECT_FALSE(ref);
  EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                            // destroyed in the second frame: no more updates once marked
                            "A.OnDisable", "A.OnDestroy"}));
}

TEST(Lifecycle, BuildBatchDefersAwakeUntilFieldsAreSet) {
  Engine engine;
  NeedsField* component = nullptr;
  {
    // The hooks held back by the batch run when it goes out of scope, so Configured may be set at
    // any point before the closing brace.
    Engine::BuildBatch batch(engine);
    auto& object = engine.CreateGameObject("Store");
    component = &object.AddComponent<NeedsField>();
    component->Configured = 7;
    EXPECT_EQ(component->SeenInAwake, -1);
  }
  EXPECT_EQ(component->SeenInAwake, 7);
}

TEST(Lifecycle, PrefabInstanceIsAwakeWhenInstantiateReturns) {
  Engine engine;
  // The builder sets Configured after AddComponent and opens no batch itself, so Instantiate must
  // hold Awake back until the builder has returned.
  const Prefab prefab("Store", [](Engine& e) -> GameObject& {
    auto& o = e.CreateGameObject("Store");
    o.AddComponent<NeedsField>().Configured = 3;
    return o;
  });
  GameObject* instance = engine.Instantiate(prefab, Vector3(1.0F, 2.0F, 3.0F), Quaternion::Identity());
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetComponent<NeedsField>()->SeenInAwake, 3);
  EXPECT_EQ(instance->GetTransform().Position(), Vector3(1.0F, 2.0F, 3.0F));
  // A prefab without a builder gives null and an error in the log, not an exception.
  EXPECT_EQ(engine.Instantiate(Prefab{}), nullptr);
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "empty"));
  ASSERT_TRUE(engine.RegisterPrefab(prefab));
  // A prefab name can be registered once; the first registration stays usable by name below.
  EXPECT_FALSE(engine.RegisterPrefab(prefab));
  EXPECT_NE(engine.Instantiate("Store"), nullptr);
  EXPECT_EQ(engine.Instantiate("Missing"), nullptr);
}

TEST(Lifecycle, ActiveFlagsFollowTheHierarchy) {
  Events events;  // outlives the engine, whose teardown still reports
  Events late;
  Engine engine;
  auto& parent = engine.CreateGameObject("P");
  auto& child = engine.CreateGameObject("C", &parent);
  child.AddComponent<Probe>(events);
  // Switches the child off in the hierarchy and sends it OnDisable, but leaves the child's own
  // flag on.
  parent.SetActive(false);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child is already inactive through its parent, so this sends no hook. It does keep the
  // child off when the parent comes back, and OnEnable arrives only with the child's own
  // SetActive(true).
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_FALSE(child.ActiveInHierarchy());
  child.SetActive(true);
  EXPECT_EQ(events, (Events{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable"}));

  // Components added to an inactive object wake when it is first activated.
  auto& sleeper = engine.CreateGameObject("S");
  sleeper.SetActive(false);
  sleeper.AddComponent<Probe>(late);
  EXPECT_TRUE(late.empty());
  sleeper.SetActive(true);
  EXPECT_EQ(late, (Events{"S.Awake", "S.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  auto& probe = engine.CreateGameObject("A").AddComponent<Probe>(events);
  // Switched off before its first frame, so Start is held back as well. The list shows Start after
  // the second OnEnable, and Awake just once.
  probe.SetEnabled(false);
  engine.Step(0.02F);
  EXPECT_EQ(probe.Updates, 0);
  probe.SetEnabled(true);
  engine.Step(0.02F);
  EXPECT_EQ(probe.Updates, 1);
  EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start"}));
}

class Marker : public Component {};
class Other : public Component {};

TEST(Lifecycle, FindsComponentsOnSelfChildrenAncestorsAndScene) {
  Engine engine;
  auto& root = engine.CreateGameObject("Root");
  auto& mid = engine.CreateGameObject("Mid", &root);
  auto& leaf = engine.CreateGameObject("Leaf", &mid);
  auto& rootMarker = root.AddComponent<Marker>();
  auto& leafMarker = leaf.AddComponent<Marker>();
  auto& leafOther = leaf.AddComponent<Other>();
  // Leaf becomes inactive too, although its own flag is still on, because its parent is off.
  mid.SetActive(false);

  EXPECT_EQ(root.GetComponent<Other>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Other>(), nullptr);         // under an inactive object
  EXPECT_EQ(root.GetComponentInChildren<Other>(true), &leafOther);  // unless asked
  // The search includes the object it starts from: one marker on root and one on leaf make 2.
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2U);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &leafMarker);        // itself first
  // Leaf has a marker but is inactive, mid has none, so the search climbs to root.
  EXPECT_EQ(leafOther.GetComponentInParent<Marker>(false), &rootMarker);  // inactive ones skipped
  EXPECT_EQ(engine.FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Other>(true), &leafOther);
  // Searching below a known object also finds inactive ones, unlike Find on the engine.
  EXPECT_EQ(root.FindChild("Mid/Leaf"), &leaf);
  EXPECT_EQ(engine.Find("Root/Mid"), nullptr);  // inactive
  mid.SetActive(true);
  EXPECT_EQ(engine.Find("Root/Mid/Leaf"), &leaf);
  EXPECT_EQ(engine.Find("/Mid"), nullptr);  // anchored at a root
  // A bare name matches at any depth, while a leading slash accepts root objects only.
  EXPECT_EQ(engine.Find("Leaf"), &leaf);
  EXPECT_EQ(root.GetTransform().Find("Mid/Leaf"), &leaf.GetTransform());
}

TEST(Lifecycle, ReparentingRefusesCyclesAndKeepsWorldPose) {
  Engine engine;
  auto& a = engine.CreateGameObject("A");
  auto& b = engine.CreateGameObject("B");
  a.GetTransform().SetPosition({10.0F, 0.0F, 0.0F});
  a.GetTransform().SetRotation(Quaternion::Euler(0.0F, 90.0F, 0.0F));
  b.GetTransform().SetPosition({10.0F, 0.0F, 5.0F});
  // The world offset from a to b is (0, 0, 5). Undoing a's 90 degree turn about y takes forward to
  // left, so the local position becomes (-5, 0, 0) while the world position stays put.
  ASSERT_TRUE(b.SetParent(&a));
  EXPECT_TRUE(Approximately(b.GetTransform().Position(), {10.0F, 0.0F, 5.0F}));
  EXPECT_TRUE(Approximately(b.GetTransform().LocalPosition(), {-5.0F, 0.0F, 0.0F}));
  // b is now a child of a, so this would close a loop; making an object its own parent is refused
  // for the same reason.
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_FALSE(a.SetParent(&a));
  // Destroying the parent takes the child with it.
  Ref<GameObject> child(b);
  engine.Destroy(a);
  engine.Step(0.02F);
  EXPECT_FALSE(child);
  EXPECT_TRUE(engine.Objects().empty());
}

// OnDestroy that destroys another object: both go in the same frame.
class Chain : public Component {
 public:
  Ref<GameObject> Next;

 protected:
  void OnDestroy() override {
    // The Ref reads false if the target has already gone, so the chain simply stops there.
    if (Next) Destroy(Next.Get());
  }
};

TEST(Lifecycle, DestructionDuringOnDestroyCompletesInTheSameFrame) {
  Engine engine;
  auto& a = engine.CreateGameObject("A");
  auto& b = engine.CreateGameObject("B");
  a.AddComponent<Chain>().Next = &b;
  Ref<GameObject> refB(b);
  // a's OnDestroy marks b while the frame's destructions are already under way, so that pass must
  // go on until no marked object is left.
  Destroy(&a);
  engine.Step(0.02F);
  EXPECT_FALSE(refB);

  // A component alone.
  auto& c = engine.CreateGameObject("C");
  Ref<Marker> marker(c.AddComponent<Marker>());
  Destroy(marker.Get());
  EXPECT_EQ(c.GetComponent<Marker>(), nullptr);  // marked ones are not found
  engine.Step(0.02F);
  EXPECT_FALSE(marker);
  // Destroying a component leaves its object alive, now without components.
  EXPECT_TRUE(c.Components().empty());
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
  Engine engine;
  Ref<GameObject> ref(engine.CreateGameObject("A"));
  Destroy(ref.Get(), 0.1F);
  // Four steps reach 0.08, short of the delay of 0.1; the fifth reaches it. 0.02 has no exact
  // binary form, so the comparison must not lose that step to rounding.
  for (int i = 0; i < 4; ++i) engine.Step(0.02F);
  EXPECT_TRUE(ref);
  engine.Step(0.02F);
  EXPECT_FALSE(ref);
}

class Faulty : public Component {
 public:
  int Updates = 0;

 protected:
  void Update() override {
    // Counted before the throw, so the total shows that the hook is called again in the next frame
    // and the component is not switched off.
    ++Updates;
    throw std::runtime_error("bad state");
  }
};

TEST(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Engine engine;
  auto& faulty = engine.CreateGameObject("Faulty").AddComponent<Faulty>();
  auto& clock = engine.CreateGameObject("After").AddComponent<Marker>();
  int timerRuns = 0;
  // Both timers are due in the first frame, and the throwing one is queued first. The second must
  // still run, and just once over the two steps.
  clock.Invoke("Throw", 0.0F, [] { throw std::runtime_error("timer"); });
  clock.Invoke("Count", 0.0F, [&timerRuns] { ++timerRuns; });
  engine.Step(0.02F);
  engine.Step(0.02F);
  EXPECT_EQ(faulty.Updates, 2);
  EXPECT_EQ(timerRuns, 1);
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "Exception in Faulty.Update: bad state"));
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "Exception in a timer: timer"));
  EXPECT_EQ(engine.GetTime().FrameCount(), 2);
}

}  // namespace
}  // namespace rask::engine
