// What analytics costs the frame loop: a frame of an instrumented canvas
// without a press, a frame with a press on a button, and an event written to
// the local JSON-lines file (batched).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/LocalAnalyticsSdk.h"

namespace rask {
namespace {

// Simulated time of one frame at 60 frames per second, about 16.7 ms; it is the step passed to the
// engine, not the time being measured.
constexpr float kFrame = 1.0F / 60.0F;

// A canvas of 30 buttons in six panels, like a lobby.
struct Canvas {
  Canvas() {
    engine::Engine::Scope scope(engine);
    engine.GetLog().SetCapacity(16);
    engine::GameObject& canvas = engine::ui::CreateCanvas(engine, "Canvas");
    canvas.AddComponent<ClickDetector>();
    canvas.AddComponent<FirebaseLogBehavior>();
    for (int panel = 0; panel < 6; ++panel) {
      // Panels are 300 wide and placed 310 apart, which leaves a gap of 10: panel 0 sits at x =
      // -800 and panel 5 at 5 * 310 - 800 = 750.
      engine::GameObject& group =
          engine::ui::CreateUIObject(engine, "Panel" + std::to_string(panel), canvas, {300.0F, 500.0F},
                                     {static_cast<float>(panel) * 310.0F - 800.0F, 0.0F});
      for (int row = 0; row < 5; ++row) {
        engine::GameObject& button =
            engine::ui::CreateUIObject(engine, "Button" + std::to_string(row), group, {280.0F, 80.0F},
                                       {0.0F, static_cast<float>(row) * 90.0F - 200.0F});
        button.AddComponent<engine::ui::Image>();
        button.AddComponent<engine::ui::Button>();
      }
    }
    // Runs one frame of zero length here, so that first-frame work on the new objects stays out of
    // the timed loops.
    engine.Step(0.0F);
  }
  engine::Engine engine;
};

void BM_FrameWithoutAPress(benchmark::State& state) {
  Canvas scene;
  for (auto _ : state) scene.engine.Step(kFrame);
}
BENCHMARK(BM_FrameWithoutAPress);

void BM_FrameWithAPressOnAButton(benchmark::State& state) {
  Canvas scene;
  engine::Input& input = scene.engine.GetInput();
  // 960 - 800 = 160 lands on panel 0 when the canvas is centred on (960, 540). At that height y is
  // 0, which falls in row 2, whose button covers -60 to 20.
  input.SetMousePosition({960.0F - 800.0F, 540.0F});
  for (auto _ : state) {
    input.SetMouseButton(0, true);
    scene.engine.Step(kFrame);
    input.SetMouseButton(0, false);
  }
  // A total for this run's canvas, not a rate; a value of 0 would show that the presses logged
  // nothing.
  state.counters["events"] = static_cast<double>(sdk::Analytics(scene.engine).EventCount());
}
BENCHMARK(BM_FrameWithAPressOnAButton);

void BM_LocalFileEvent(benchmark::State& state) {
  // The process id keeps two runs at the same time from writing to one file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("rask-bench-analytics-" + std::to_string(::getpid()) + ".jsonl");
  {
    sdk::LocalAnalyticsSdk sdk({file, static_cast<std::size_t>(state.range(0))});
    // Built once before the loop, so the time covers LogEvent and not the making of its
    // parameters.
    const auto parameters = FirebaseLogBehavior::EventParameters("MainPanel", "Play", engine::DeviceInfo{});
    for (auto _ : state) sdk.LogEvent(FirebaseLogBehavior::EventName, parameters);
  }
  std::filesystem::remove(file);
  // The neighbour with the ".1" suffix goes too. Removing a file that does not exist is no error
  // for std::filesystem::remove, so neither call needs a check.
  std::filesystem::remove(std::filesystem::path(file) += ".1");
}
BENCHMARK(BM_LocalFileEvent)->Arg(1)->Arg(32);

}  // namespace
}  // namespace rask

BENCHMARK_MAIN();
