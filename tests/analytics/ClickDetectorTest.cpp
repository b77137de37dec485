/*
 * Simulates mouse and touch presses in a stepped engine and checks which analytics events come
 * out. The fixture builds a canvas with a detector, a panel with one button, and a logger. A press
 * is hit-tested against the canvas, and the buttons found under it reach the logger, which records
 * into the in-memory SDK that Logged() reads back. Input takes effect only when the engine steps,
 * so tests set input first, step, then count. The last test checks the event parameters straight
 * from a hand-built device description.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/GraphicRaycaster.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/sdk/Analytics.h"

namespace rask {
namespace {

using engine::GameObject;
using engine::Vector2;

// Gives back a marker instead of throwing when the parameter holds another type, so a wrong type
// shows up as a failed comparison with both values printed.
std::string Text(const sdk::AnalyticsParameter& parameter) {
  const auto* text = std::get_if<std::string>(&parameter.Value);
  return text != nullptr ? *text : "<not text>";
}

// A canvas with a ClickDetector, a panel "MainPanel" holding a "Play" button
// (with an image child that is no button) and a scene logger.
class ClickDetectorTest : public ::testing::Test {
 protected:
  // Builds the hierarchy from the canvas down, since each object needs its parent. The closing
  // step has zero length: it runs one frame over the new objects before a test presses anything,
  // without advancing time.
  ClickDetectorTest() {
    canvas = &engine::ui::CreateCanvas(engine, "Canvas");
    canvas->AddComponent<ClickDetector>();
    GameObject& panel = engine::ui::CreateUIObject(engine, "MainPanel", *canvas, {600.0F, 400.0F});
    play = &ButtonAt("Play", panel, {0.0F, 0.0F});
    // Offset 100 to the left and 40 wide, the icon covers x from -120 to -80 around the button's
    // centre, inside the button's -150 to 150. A press on the icon is therefore also over Play,
    // while a press on Play's centre misses the icon.
    GameObject& icon = engine::ui::CreateUIObject(engine, "Icon", *play, {40.0F, 40.0F}, {-100.0F, 0.0F});
    icon.AddComponent<engine::ui::Image>();
    logger = &engine.CreateGameObject("Analytics").AddComponent<FirebaseLogBehavior>();
    engine.Step(0.0F);
  }

  // Each button is 300 by 80, so two of them placed at the same point in equally placed parents
  // overlap fully. The stacked-button test relies on this.
  GameObject& ButtonAt(std::string name, GameObject& parent, Vector2 at) {
    GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, {300.0F, 80.0F}, at);
    object.AddComponent<engine::ui::Image>();
    object.AddComponent<engine::ui::Button>();
    return object;
  }

  Vector2 CentreOf(GameObject& object) { return engine::ui::ScreenCenter(*engine::ui::GetRect(object)); }
  std::size_t Events() { return sdk::Analytics(engine).EventCount(); }
  // The cast is unchecked. It holds only while the engine's analytics is the in-memory SDK, which
  // is what a default-constructed engine supplies here.
  const std::vector<sdk::AnalyticsEvent>& Logged() {
    return static_cast<sdk::MemoryAnalyticsSdk&>(sdk::Analytics(engine)).Events();
  }

  engine::Engine engine;
  // Declared after the engine, so it is entered once the engine exists and left before the engine
  // is destroyed. It is already active when the constructor body adds components.
  engine::Engine::Scope scope{engine};
  GameObject* canvas = nullptr;
  GameObject* play = nullptr;
  FirebaseLogBehavior* logger = nullptr;
};

TEST_F(ClickDetectorTest, APressOnAButtonSendsOneEventNamingItsPanelAndWritesTheLine) {
  engine::ui::PressAt(engine, CentreOf(*play));
  ASSERT_EQ(Logged().size(), 1U);
  const sdk::AnalyticsEvent& event = Logged().front();
  EXPECT_EQ(event.Name, "USER_INTERACTION_UI");
  // Panel and button come first; the remaining six describe the device and are checked by name in
  // the FirebaseLogBehavior test below.
  ASSERT_EQ(event.Parameters.size(), 8U);
  EXPECT_EQ(event.Parameters[0].Name, "PANEL_NAME");
  EXPECT_EQ(Text(event.Parameters[0]), "MainPanel");
  EXPECT_EQ(event.Parameters[1].Name, "BUTTON_NAME");
  EXPECT_EQ(Text(event.Parameters[1]), "Play");
  EXPECT_TRUE(engine.GetLog().Contains("Event MainPanel_Play was logged."));
}

TEST_F(ClickDetectorTest, OnlyTheFrameThePressBeginsCountsAndAMissCountsNothing) {
  engine.GetInput().SetMousePosition(CentreOf(*play));
  engine.GetInput().SetMouseButton(0, true);
  // The first of these five steps sees the press begin and sends the event. The other four see the
  // same button still down and must add nothing.
  for (int frame = 0; frame < 5; ++frame) engine.Step(0.02F);
  EXPECT_EQ(Events(), 1U) << "holding the press sends nothing more";
  // The release needs a step of its own, so that the next press is seen as a new one and not as
  // the old one still held.
  engine.GetInput().SetMouseButton(0, false);
  engine.Step(0.02F);

  engine::ui::PressAt(engine, {50.0F, 50.0F});  // empty canvas space
  EXPECT_EQ(Events(), 1U);
  // The icon on the button is hit first and skipped (no button); the button
  // below it is the one event.
  engine::ui::PressAt(engine, CentreOf(*engine.Find("Canvas/MainPanel/Play/Icon")));
  // One event from the held press and one from the icon; the press on empty canvas added none, so
  // index 1 is the icon press.
  ASSERT_EQ(Logged().size(), 2U);
  EXPECT_EQ(Text(Logged()[1].Parameters[1]), "Play");
}

TEST_F(ClickDetectorTest, TwoStackedButtonsAreTwoEventsAndATouchCountsLikeTheMouse) {
  // The overlay has the panel's size and position but is created later under the same canvas, so
  // it lies on top and Close covers Play exactly.
  GameObject& overlay = engine::ui::CreateUIObject(engine, "Overlay", *canvas, {600.0F, 400.0F});
  ButtonAt("Close", overlay, {0.0F, 0.0F});
  engine.Step(0.0F);
  const Vector2 point = CentreOf(*play);
  // Only a touch in its Began phase is set, with the mouse left alone, so both events must come
  // from the touch path.
  engine.GetInput().SetTouches({engine::Touch{0, point, {}, engine::TouchPhase::Began}});
  engine.Step(0.02F);
  ASSERT_EQ(Logged().size(), 2U);
  // Topmost first, as the raycaster returns them.
  EXPECT_EQ(Text(Logged()[0].Parameters[1]), "Close");
  // The panel name belongs to each button hit, not to the press as a whole: the same touch reports
  // Overlay for Close.
  EXPECT_EQ(Text(Logged()[0].Parameters[0]), "Overlay");
  EXPECT_EQ(Text(Logged()[1].Parameters[1]), "Play");
}

TEST_F(ClickDetectorTest, ASceneWithoutALoggerWarnsOnceForAllItsPresses) {
  // The fixture's logger pointer must not be used from here on, because its object is being
  // destroyed.
  engine.Destroy(logger->GetGameObject());
  // A second instrumented canvas in the same scene.
  GameObject& other = engine::ui::CreateCanvas(engine, "Other", 1);
  other.AddComponent<ClickDetector>();
  // Placed 700 left of centre, Back spans roughly -850 to -550 and stays clear of Play at -150 to
  // 150, so each press hits a single button.
  GameObject& side = engine::ui::CreateUIObject(engine, "Side", other, {200.0F, 100.0F}, {-700.0F, 0.0F});
  ButtonAt("Back", side, {0.0F, 0.0F});
  engine.Step(0.0F);
  engine::ui::PressAt(engine, CentreOf(*play));
  engine::ui::PressAt(engine, CentreOf(*play));
  // Three presses over two detectors separate the possible rules: a warning per press would give
  // three and a warning per detector two. A count of one shows that the detectors share the state.
  engine::ui::PressAt(engine, CentreOf(*engine.Find("Other/Side/Back")));
  EXPECT_EQ(Events(), 0U);
  std::size_t warnings = 0;
  for (const auto& line : engine.GetLog().Lines()) {
    // Counts exact matches over the whole log, since a Contains check could not tell one warning
    // from several.
    if (line.Text == ClickDetector::NoLoggerWarning) ++warnings;
  }
  EXPECT_EQ(warnings, 1U);
}

TEST_F(ClickDetectorTest, ACanvasWithoutARaycasterGetsOne) {
  GameObject& bare = engine.CreateGameObject("Bare");
  bare.UseTransform<engine::ui::RectTransform>();
  auto& detector = bare.AddComponent<ClickDetector>();
  // No step comes between adding the detector and this check, so the raycaster must be in place as
  // soon as AddComponent returns.
  EXPECT_NE(detector.raycaster.Get(), nullptr);
  EXPECT_EQ(bare.GetComponents<engine::ui::GraphicRaycaster>().size(), 1U);
  // The canvas's own raycaster is used, not a second one.
  EXPECT_EQ(canvas->GetComponent<ClickDetector>()->raycaster.Get(),
            canvas->GetComponent<engine::ui::GraphicRaycaster>());
}

struct DeviceCase {
  engine::DeviceType Type;
  const char* Expected;
};

TEST(FirebaseLogBehavior, TheEventCarriesTheDeviceAndItsDisplayAsIntegers) {
  for (const DeviceCase& c : {DeviceCase{engine::DeviceType::Handheld, "Handheld"},
                              DeviceCase{engine::DeviceType::Desktop, "Desktop"},
                              DeviceCase{engine::DeviceType::Console, "Unknown"},
                              DeviceCase{engine::DeviceType::Unknown, "Unknown"}}) {
    // Compares the characters, not the pointers. Console has no text of its own and shares
    // "Unknown" with the undetermined type.
    EXPECT_STREQ(FirebaseLogBehavior::DeviceTypeText(c.Type), c.Expected);
  }
  engine::DeviceInfo device;
  device.Type = engine::DeviceType::Handheld;
  device.UniqueIdentifier = "abc123";
  device.Model = "Pixel";
  device.OperatingSystem = "Android OS 14";
  device.DisplayWidth = 1080;
  device.DisplayHeight = 2340;
  const auto parameters = FirebaseLogBehavior::EventParameters("MainPanel", "Play", device);
  const std::vector<std::string> names = {"PANEL_NAME",       "BUTTON_NAME",  "DEVICE_TYPE",
                                          "UNIQUE_DEVICE_ID", "DEVICE_MODEL", "OPERATING_SYSTEM",
                                          "SYSTEM_HEIGHT",    "SYSTEM_WIDTH"};
  ASSERT_EQ(parameters.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(parameters[i].Name, names[i]);
  EXPECT_EQ(Text(parameters[2]), "Handheld");
  EXPECT_EQ(Text(parameters[3]), "abc123");
  EXPECT_EQ(Text(parameters[4]), "Pixel");
  EXPECT_EQ(Text(parameters[5]), "Android OS 14");
  // std::get throws if the value is held as another type, so this checks the integer type as well
  // as the number. Height precedes width, and the unequal 2340 and 1080 would reveal a swap.
  EXPECT_EQ(std::get<std::int64_t>(parameters[6].Value), 2340);
  EXPECT_EQ(std::get<std::int64_t>(parameters[7].Value), 1080);

  // Repeats the check through a live component, whose device comes from the configuration of its
  // engine.
  engine::EngineConfig config;
  config.Device.Type = engine::DeviceType::Console;
  engine::Engine console(std::move(config));
  engine::Engine::Scope scope(console);
  auto& logger = console.CreateGameObject("Analytics").AddComponent<FirebaseLogBehavior>();
  EXPECT_EQ(logger.GetDeviceType(), "Unknown");
}

}  // namespace
}  // namespace rask
