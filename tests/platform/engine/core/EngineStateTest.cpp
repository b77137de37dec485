/*
 * Checks that what the game would treat as global belongs to a single Engine: statics, clock, log,
 * input and the services handed in through EngineConfig. Most tests build engines on the stack,
 * let component hooks or direct calls change state, advance frames with Step and read the state
 * back from the engine that should own it. Engine::Current() links hooks to their engine, so
 * several tests check which engine it names and that the earlier one returns afterwards. The last
 * part loads JSON documents from a temporary folder through Resources.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/FakeHttpClient.h"
#include "support/TempFolder.h"

namespace rask::engine {
namespace {

// Process-wide state as the game declares it: one per engine.
struct Wallet {
  int Coins = 0;
  // Shared by the whole process, unlike Coins, so a test that counts destructions must set it to
  // zero first.
  static inline int destroyed = 0;
  ~Wallet() { ++destroyed; }
};

// Adds one coin to its engine's wallet every frame, through Engine::Current().
class Miner : public Component {
 protected:
  void Update() override { Engine::Current().Statics<Wallet>().Coins += 1; }
};

TEST(EngineState, TwoEnginesSteppedAlternatelyKeepSeparateState) {
  auto a = std::make_unique<Engine>();
  auto b = std::make_unique<Engine>();
  a->CreateGameObject("Miner").AddComponent<Miner>();
  b->CreateGameObject("Miner").AddComponent<Miner>();
  b->CreateGameObject("Miner2").AddComponent<Miner>();
  // Half speed slows b's game clock but not its frames: two miners over 3 steps still earn 6
  // coins, while game time is 3 × 0.02 × 0.5 = 0.03.
  b->GetTime().SetTimeScale(0.5F);
  // The steps alternate so that a current engine left over from one Step would put coins into the
  // other engine's wallet.
  for (int i = 0; i < 3; ++i) {
    a->Step(0.02F);
    b->Step(0.02F);
  }
  EXPECT_EQ(a->Statics<Wallet>().Coins, 3);
  EXPECT_EQ(b->Statics<Wallet>().Coins, 6);
  EXPECT_NEAR(a->GetTime().GameTime(), 0.06, 1e-6);
  EXPECT_NEAR(b->GetTime().GameTime(), 0.03, 1e-6);
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);  // only while stepping or in a Scope

  Wallet::destroyed = 0;
  // Ending a must destroy exactly one wallet, its own; b's coins are read again afterwards to show
  // that they survive.
  a.reset();
  EXPECT_EQ(Wallet::destroyed, 1);
  EXPECT_EQ(b->FindStatics<Wallet>()->Coins, 6);
}

TEST(EngineState, ScopesNestAndRestore) {
  Engine a;
  Engine b;
  {
    Engine::Scope outer(a);
    EXPECT_EQ(&Engine::Current(), &a);
    {
      Engine::Scope inner(b);
      EXPECT_EQ(&Engine::Current(), &b);
      // LogInfo is given no engine, so the line goes to the current one, which is b inside the
      // inner scope.
      LogInfo("to b");
    }
    EXPECT_EQ(&Engine::Current(), &a);
  }
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  EXPECT_TRUE(b.GetLog().Contains("to b"));
  EXPECT_FALSE(a.GetLog().Contains("to b"));
}

// Reaches its engine through Engine::Current() in Awake, as Instance lookups do.
class AsksForCurrent : public Component {
 public:
  Engine* Seen = nullptr;

 protected:
  void Awake() override { Seen = &Engine::Current(); }
};

TEST(EngineState, HooksOutsideAFrameSeeTheirEngineAsCurrent) {
  Engine a;
  Engine b;
  // Makes the other engine current. AddComponent must switch to b while Awake runs and put a back
  // before it returns.
  Engine::Scope wrong(a);
  auto& c = b.CreateGameObject("X").AddComponent<AsksForCurrent>();
  EXPECT_EQ(c.Seen, &b);
  EXPECT_EQ(&Engine::Current(), &a);
}

// Statics that need other statics, and objects that use statics while being destroyed.
struct Counter {
  int Value = 0;
};
struct DependsOnCounter {
  // Runs while Statics<DependsOnCounter>() is still creating its object, so that lookup must bear
  // a nested one for another type. The test opens no Scope, so Statics also has to make its engine
  // current during construction.
  DependsOnCounter() { Engine::Current().Statics<Counter>().Value = 42; }
};
class TouchesStaticsOnDestroy : public Component {
 protected:
  void OnDestroy() override { GetEngine().Statics<Counter>().Value += 1; }
};

TEST(EngineState, StaticsOutliveObjectsAndMayDependOnEachOther) {
  Engine engine;
  engine.Statics<DependsOnCounter>();
  EXPECT_EQ(engine.Statics<Counter>().Value, 42);
  // Nothing destroys this object before the engine goes, so its OnDestroy runs during teardown and
  // still needs Counter.
  engine.CreateGameObject("X").AddComponent<TouchesStaticsOnDestroy>();
  // Destruction of the engine runs OnDestroy first, while statics still exist (ASan checks this).
}

TEST(EngineState, ServicesFromTheConfig) {
  // The test keeps its own shared pointer, because config is moved into the engine and the poll
  // count is read later.
  auto http = std::make_shared<net::FakeHttpClient>();
  EngineConfig config;
  config.Http = http;
  config.ProductName = "RASK";
  config.Device.UniqueIdentifier = "device-7";
  config.Device.Type = DeviceType::Handheld;
  config.Device.DisplayWidth = 1280;
  config.Device.DisplayHeight = 720;
  Engine engine(std::move(config));
  EXPECT_EQ(engine.ProductName(), "RASK");
  EXPECT_EQ(engine.GetDevice().UniqueIdentifier, "device-7");
  EXPECT_STREQ(DeviceTypeName(engine.GetDevice().Type), "Handheld");
  // The screen takes its size from the display size of the device.
  EXPECT_EQ(engine.GetScreen().Width, 1280);
  engine.Step(0.02F);
  engine.Step(0.02F);
  // Each Step polls the client once, so two steps make two polls.
  EXPECT_EQ(http->PollCount(), 2U);
  ASSERT_TRUE(engine.StoredSettings().SetInt("PreferenceToggle", 1));
  EXPECT_EQ(engine.StoredSettings().GetInt("PreferenceToggle"), 1);
  EXPECT_EQ(engine.StoredSettings().GetString("missing"), "");
  engine.OpenURL("https://example.org/feedback");
  EXPECT_EQ(engine.OpenedUrls(), (std::vector<std::string>{"https://example.org/feedback"}));
  EXPECT_TRUE(engine.GetLog().Contains(LogLevel::Info, "Open URL: https://example.org/feedback"));
}

TEST(EngineState, LogKeepsTheLatestLinesAndForwardsToASink) {
  // With room for two lines, the third write drops "one" and leaves "two" in front. TotalWritten
  // and the sink still count all three.
  Log log(2);
  std::vector<std::string> seen;
  log.SetSink([&seen](const LogLine& l) { seen.push_back(l.Text); });
  log.Info("one");
  log.Warning("two");
  log.Error("three");
  ASSERT_EQ(log.Lines().size(), 2U);
  EXPECT_EQ(log.Lines().front().Text, "two");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "three"));
  // The level is part of the match: "three" was written as an error, so asking for it as Info
  // finds nothing.
  EXPECT_FALSE(log.Contains(LogLevel::Info, "three"));
  EXPECT_EQ(log.TotalWritten(), 3U);
  EXPECT_EQ(seen.size(), 3U);
}

TEST(EngineState, InputFlagsLastOneFrame) {
  Engine engine;
  Input& input = engine.GetInput();
  input.SetAxis("Mouse X", 0.5F);
  input.SetMouseButton(0, true);
  input.SetMousePosition({100.0F, 200.0F});
  input.SetTouches({Touch{0, {10.0F, 20.0F}, {}, TouchPhase::Began}});
  // The setter raises the flag at once, without waiting for a Step.
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // Ending the frame clears the down flag but keeps the button held, and turns a touch that began
  // into a stationary one without a new SetTouches.
  engine.Step(0.02F);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Stationary);
  input.SetMouseButton(0, false);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  // An axis keeps its value across the Step, unlike the down flag; a name that was never set reads
  // as zero.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.5F);
  EXPECT_FLOAT_EQ(input.GetAxis("Unknown"), 0.0F);
  // A button that was never set reads as up, and a touch index past the end gives a touch with
  // finger id 0.
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_EQ(input.GetTouch(5).FingerId, 0);
  EXPECT_EQ(input.MousePosition(), Vector2(100.0F, 200.0F));
}

// A phone's first touch and a desktop's button 0 are one primary pointer:
// down only in the frame it began, at its own position; a touch hides the mouse.
TEST(EngineState, PrimaryPointerIsTheFirstTouchElseTheMouse) {
  Engine engine;
  Input& input = engine.GetInput();
  input.SetMousePosition({100.0F, 200.0F});
  EXPECT_FALSE(input.GetPrimaryPointerDown());
  input.SetMouseButton(0, true);
  EXPECT_TRUE(input.GetPrimaryPointerDown());
  EXPECT_EQ(input.PrimaryPointerPosition(), Vector2(100.0F, 200.0F));
  engine.Step(0.02F);
  EXPECT_FALSE(input.GetPrimaryPointerDown()) << "a held button went down in an earlier frame";

  // Mouse button 0 is still held here, yet the pointer moves from (100, 200) to finger 3, the
  // first entry of the list.
  input.SetTouches(
      {Touch{3, {10.0F, 20.0F}, {}, TouchPhase::Began}, Touch{4, {50.0F, 60.0F}, {}, TouchPhase::Began}});
  EXPECT_TRUE(input.GetPrimaryPointerDown());
  EXPECT_EQ(input.PrimaryPointerPosition(), Vector2(10.0F, 20.0F));
  engine.Step(0.02F);
  EXPECT_FALSE(input.GetPrimaryPointerDown()) << "the touch is stationary now";
  // Only the first touch counts: a second finger coming down is no new press.
  input.SetTouches({Touch{3, {10.0F, 20.0F}, {}, TouchPhase::Stationary},
                    Touch{5, {70.0F, 80.0F}, {}, TouchPhase::Began}});
  EXPECT_FALSE(input.GetPrimaryPointerDown());
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running.
    ASSERT_FALSE(folder.empty());
    scratch.Write("ShopData.json", R"({"CoinsPrice": 5, "Title": "Shop", "Ratio": 1.5, "Flag": true})");
    scratch.Write("Broken.json", "{not json");
  }
  rask::testing::TempFolder scratch{"rask-resources"};
  // Must stay below scratch: members are initialised in declaration order, and this one reads the
  // path of scratch.
  const std::filesystem::path folder = scratch.Path();
};

TEST_F(ResourcesTest, LoadsCachesAndRejects) {
  Resources resources(folder.string());
  auto shop = resources.LoadJson("ShopData");
  ASSERT_TRUE(shop) << shop.ErrorText();
  EXPECT_EQ(JsonField(shop.Value(), "CoinsPrice", 0), 5);
  EXPECT_EQ(JsonField(shop.Value(), "Missing", 9), 9);
  EXPECT_EQ(JsonField<std::string>(shop.Value(), "CoinsPrice", "fallback"), "fallback");  // wrong type
  EXPECT_EQ(JsonField<std::string>(shop.Value(), "Title", ""), "Shop");
  EXPECT_EQ(JsonField(shop.Value(), "Missing", "default"), "default");
  EXPECT_FLOAT_EQ(JsonField(shop.Value(), "Ratio", 0.0F), 1.5F);
  // Converting to int drops the fraction, so 1.5 reads as 1.
  EXPECT_EQ(JsonField(shop.Value(), "Ratio", 0), 1);  // numbers convert
  EXPECT_EQ(JsonField(shop.Value(), "Flag", false), true);
  // Numbers do not convert to bool: 5 gives the fallback false, where a plain C++ conversion would
  // give true.
  EXPECT_EQ(JsonField(shop.Value(), "CoinsPrice", false), false);
  // A document that is not an object has no fields, so the fallback comes back.
  EXPECT_EQ(JsonField(nlohmann::json::array(), "CoinsPrice", 1), 1);

  // With the file gone, the next load can only succeed from memory. After Unload the loader has to
  // look at the disk again and reports NotFound.
  std::filesystem::remove(folder / "ShopData.json");
  EXPECT_TRUE(resources.LoadJson("ShopData"));  // cached
  resources.Unload("ShopData");
  EXPECT_EQ(resources.LoadJson("ShopData").Err().Code, ErrorCode::NotFound);
  EXPECT_EQ(resources.LoadJson("Broken").Err().Code, ErrorCode::Corrupt);
  // Names are checked before any lookup, so these give Invalid and not NotFound. Both kinds of
  // slash are refused, and so are two dots in the middle of a name.
  for (const char* bad : {"", "..", "../etc/passwd", "a/b", "a\\b", "x..y"}) {
    EXPECT_EQ(resources.LoadJson(bad).Err().Code, ErrorCode::Invalid) << bad;
  }
  // Puts a document straight into memory under a name that has no file; LoadJson then returns it
  // like a loaded one.
  resources.AddJson("Generated", {{"A", 1}});
  EXPECT_EQ(JsonField(resources.LoadJson("Generated").Value(), "A", 0), 1);
}

}  // namespace
}  // namespace rask::engine
