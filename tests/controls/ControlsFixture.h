/*
 * ControlsTest gives the tests a running engine and short ways to drive and inspect it. Writes to
 * the stored settings pass through RecordingStore, which notes the key in a set and forwards the
 * value to a store in memory. A test can empty that set and later see exactly which keys an action
 * wrote. BuildEditor creates the objects and wires them together, but the editor's start and its
 * reaction to changes show after Frame has run.
 */
#pragma once
// A game process for the touch-control tests: an engine on an 800 x 600
// screen whose stored settings record the keys written, and the editor's
// panel (two sliders with their labels) or a match canvas built by hand.

#include <memory>
#include <set>
#include <string>

#include "controls/UICustomizer.h"
#include "controls/UIDrag.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/storage/KeyValueStore.h"

namespace rask::testing {

// The stored settings, remembering every key written.
class RecordingStore final : public storage::KeyValueStore {
 public:
  // Keeps a reference to the caller's set, which has to outlive the store.
  explicit RecordingStore(std::set<std::string>& written) : keys(written) {}
  Status SetString(const std::string& key, const std::string& value) override {
    // The key is noted whatever the write returns, and writing it twice leaves one entry.
    keys.insert(key);
    return store->SetString(key, value);
  }
  Status SetInt(const std::string& key, std::int32_t value) override {
    keys.insert(key);
    return store->SetInt(key, value);
  }
  Status SetFloat(const std::string& key, float value) override {
    keys.insert(key);
    return store->SetFloat(key, value);
  }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    return store->GetString(key, fallback);
  }
  std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override {
    return store->GetInt(key, fallback);
  }
  float GetFloat(const std::string& key, float fallback) const override {
    return store->GetFloat(key, fallback);
  }
  bool HasKey(const std::string& key) const override { return store->HasKey(key); }
  // Deletions are passed on but not noted, so the set holds writes alone.
  Status DeleteKey(const std::string& key) override { return store->DeleteKey(key); }

 private:
  std::set<std::string>& keys;
  std::unique_ptr<storage::KeyValueStore> store = storage::MakeMemoryStore();
};

// The name is used twice: in object paths such as Canvas/Panel/Fire, and as the start of the saved
// keys, such as Firesize.
struct AuthoredControl {
  std::string Name;
  engine::Vector2 DefaultSize;
  engine::Vector2 DefaultPos;
};

class ControlsTest : public ::testing::Test {
 protected:
  // The tests rely on this size for the screen edges, for instance a right edge at x = 800.
  ControlsTest() : engine(Config(written)) { engine.GetScreen() = engine::ScreenSize{800, 600}; }

  static engine::EngineConfig Config(std::set<std::string>& keys) {
    engine::EngineConfig config;
    config.Store = std::make_unique<RecordingStore>(keys);
    return config;
  }

  storage::KeyValueStore& Store() { return engine.StoredSettings(); }

  // The editor: canvas, panel with sliders (size 0.5..2, opacity 0.1..1) and
  // the given controls, built as a scene is and started.
  void BuildEditor(const std::vector<AuthoredControl>& controls) {
    // The batch stays open until the function returns, so the sliders, labels and default sizes
    // assigned below are all in place when it closes.
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject& canvas = engine::ui::CreateCanvas(engine, "Canvas");
    engine::GameObject& panel = engine::ui::CreateUIObject(engine, "Panel", canvas, {800.0F, 600.0F});
    customizer = &panel.AddComponent<UICustomizer>();
    customizer->Size = &SliderAt(panel, "Size", {0.0F, 250.0F}, 0.5F, 2.0F);
    customizer->Transparency = &SliderAt(panel, "Transparency", {0.0F, 200.0F}, 0.1F, 1.0F);
    customizer->SizeText =
        &engine::ui::CreateUIObject(engine, "SizeText", panel, {80.0F, 30.0F}, {300.0F, 250.0F})
             .AddComponent<engine::ui::Text>();
    customizer->TransText =
        &engine::ui::CreateUIObject(engine, "TransText", panel, {80.0F, 30.0F}, {300.0F, 200.0F})
             .AddComponent<engine::ui::Text>();
    for (const AuthoredControl& control : controls) {
      engine::GameObject& object =
          engine::ui::CreateUIObject(engine, control.Name, panel, control.DefaultSize, control.DefaultPos);
      object.AddComponent<engine::ui::Image>();
      // The opacity of a control lives in this group, and AlphaOf reads it from here.
      object.AddComponent<engine::ui::CanvasGroup>();
      auto& drag = object.AddComponent<UIDrag>();
      // The size factor is measured against this default: a width of 150 on a default of 100 is
      // 1.5.
      drag.DefaultSize1 = control.DefaultSize;
      drag.DefaultPos1 = control.DefaultPos;
    }
  }

  engine::ui::Slider& SliderAt(engine::GameObject& parent, const char* name, engine::Vector2 at, float min,
                               float max) {
    engine::GameObject& object = engine::ui::CreateUIObject(engine, name, parent, {300.0F, 30.0F}, at);
    auto& image = object.AddComponent<engine::ui::Image>();
    auto& slider = object.AddComponent<engine::ui::Slider>();
    slider.TargetGraphic = &image;
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    // A value of 1 lies in both slider ranges and stands for default size and full opacity. It is
    // set without notifying, so building the scene does not count as a user's change.
    slider.SetValueWithoutNotify(1.0F);
    return slider;
  }

  // The path must name an existing object with a rectangle, because the result of the lookup is
  // used directly. AlphaOf likewise needs an object with a CanvasGroup.
  engine::ui::RectTransform& RectOf(const std::string& path) {
    return *engine::ui::GetRect(*engine.Find(path));
  }
  float AlphaOf(const std::string& path) {
    return engine.Find(path)->GetComponent<engine::ui::CanvasGroup>()->Alpha();
  }
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0F / 60.0F);
  }
  // Counts lines, not occurrences, over everything now in the log. A line that holds the text
  // twice counts once.
  std::size_t LinesWith(const std::string& text) {
    std::size_t count = 0;
    for (const auto& line : engine.GetLog().Lines()) {
      if (line.Text.find(text) != std::string::npos) ++count;
    }
    return count;
  }

  // Declared before the engine because its store refers to this set: members are built in this
  // order and destroyed in reverse, so the set outlives the store.
  std::set<std::string> written;
  engine::Engine engine;
  // Comes after the engine for the same reason, so that the scope ends while the engine still
  // exists.
  engine::Engine::Scope scope{engine};
  // Null until BuildEditor has run. The component belongs to its game object, and building the
  // editor again points this at the new one.
  UICustomizer* customizer = nullptr;
};

}  // namespace rask::testing
