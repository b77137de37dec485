#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/engine/Engine.h"

namespace rask::engine {
namespace {

using testing::Events;
using testing::Probe;

// Registers "Login" (0) with a survivor and a scene object, and "Lobby" (1)
// with one object; every component records into events.
void RegisterScenes(Engine& engine, Events& events) {
  ASSERT_TRUE(engine.GetScenes().Register(0, "Login", [&events](Engine& e) {
    auto& store = e.CreateGameObject("Store");
    store.AddComponent<Probe>(events);
    e.DontDestroyOnLoad(store);
    e.CreateGameObject("Child", &store).AddComponent<Probe>(events);
    e.CreateGameObject("Panel").AddComponent<Probe>(events);
  }));
  ASSERT_TRUE(engine.GetScenes().Register(
      1, "Lobby", [&events](Engine& e) { e.CreateGameObject("Menu").AddComponent<Probe>(events); }));
}

TEST(Scenes, LifecycleOrderAcrossASceneLoad) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  RegisterScenes(engine, events);
  ASSERT_TRUE(engine.GetScenes().LoadScene(0));
  EXPECT_TRUE(events.empty());  // nothing happens before the next frame
  engine.Step(0.02F);
  EXPECT_EQ(engine.GetScenes().ActiveScene(), (Scene{0, "Login"}));

  ASSERT_TRUE(engine.GetScenes().LoadScene("Lobby"));
  engine.Step(0.02F);
  const Events expected{// frame 1: the builder ran first, then awake/enable object by object, then Start
                        "Store.Awake", "Store.OnEnable", "Child.Awake", "Child.OnEnable", "Panel.Awake",
                        "Panel.OnEnable", "Store.Start", "Child.Start", "Panel.Start",
                        // frame 2: the scene object goes, the survivor stays, the new scene starts
                        "Panel.OnDisable", "Panel.OnDestroy", "Menu.Awake", "Menu.OnEnable", "Menu.Start"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(engine.GetScenes().ActiveScene().Name, "Lobby");
}

TEST(Scenes, LoadByNameKeepsSurvivorsAndDestroysTheRest) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  RegisterScenes(engine, events);
  ASSERT_TRUE(engine.GetScenes().LoadScene(0));
  engine.Step(0.02F);
  Ref<GameObject> store(engine.Find("Store"));
  Ref<GameObject> child(engine.Find("Store/Child"));
  Ref<GameObject> panel(engine.Find("Panel"));
  auto& loose = engine.CreateGameObject("Loose");  // created at run time, belongs to the scene
  Ref<GameObject> looseRef(loose);

  ASSERT_TRUE(engine.GetScenes().LoadScene("Lobby"));
  engine.Step(0.02F);
  EXPECT_TRUE(store);
  EXPECT_TRUE(child);  // children of a survivor survive
  EXPECT_FALSE(panel);
  EXPECT_FALSE(looseRef);
  EXPECT_NE(engine.Find("Menu"), nullptr);

  // Reloading the active scene rebuilds it.
  Ref<GameObject> menu(engine.Find("Menu"));
  ASSERT_TRUE(engine.GetScenes().LoadScene(1));
  engine.Step(0.02F);
  EXPECT_FALSE(menu);
  EXPECT_NE(engine.Find("Menu"), nullptr);
  EXPECT_TRUE(store);
}

TEST(Scenes, RegistrationAndLoadErrors) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  RegisterScenes(engine, events);
  EXPECT_EQ(engine.GetScenes().Register(0, "Again", [](Engine&) {}).Err().Code, ErrorCode::Invalid);
  EXPECT_EQ(engine.GetScenes().Register(5, "Login", [](Engine&) {}).Err().Code, ErrorCode::Invalid);
  EXPECT_FALSE(engine.GetScenes().Register(-1, "Neg", [](Engine&) {}));
  EXPECT_EQ(engine.GetScenes().LoadScene("AdminPanel").Err().Code, ErrorCode::NotFound);
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Error, "AdminPanel"));
  EXPECT_FALSE(engine.GetScenes().LoadScene(8));
  EXPECT_FALSE(engine.GetScenes().ActiveScene().IsValid());

  // The later of two requests in one frame wins.
  ASSERT_TRUE(engine.GetScenes().LoadScene(0));
  ASSERT_TRUE(engine.GetScenes().LoadScene(1));
  engine.Step(0.02F);
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex, 1);
  EXPECT_EQ(engine.Find("Store"), nullptr);
}

// An Instance-style cache in the engine's statics reads null once its object
// is gone with the scene.
struct PanelCache {
  Ref<Probe> Instance;
};

TEST(Scenes, InstanceCachesSeeDestroyedObjectsAsGone) {
  Events events;  // outlives the engine, whose teardown still reports
  Engine engine;
  RegisterScenes(engine, events);
  ASSERT_TRUE(engine.GetScenes().LoadScene(0));
  engine.Step(0.02F);
  auto& cache = engine.Statics<PanelCache>();
  cache.Instance = engine.Find("Panel")->GetComponent<Probe>();
  ASSERT_TRUE(cache.Instance);
  ASSERT_TRUE(engine.GetScenes().LoadScene(1));
  engine.Step(0.02F);
  EXPECT_FALSE(cache.Instance);
  EXPECT_EQ(cache.Instance.Get(), nullptr);
}

}  // namespace
}  // namespace rask::engine
