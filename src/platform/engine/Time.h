#pragma once
// The engine's clocks. Game time is scaled by the time scale (0 freezes it,
// and with it every scaled wait and timer); unscaled time follows the frame
// times handed to Engine::Step. Read-only for game code except the scale.

#include <cstdint>

namespace rask::engine {

class Time {
 public:
  // The fixed step length in seconds of game time.
  static constexpr float FixedStep = 0.02F;

  // Seconds of scaled game time since the engine was created, including the
  // current frame. During FixedUpdate: the time of the fixed step.
  double GameTime() const { return inFixedStep ? fixedTime : gameTime; }
  // Scaled length of the current frame; FixedStep while inside FixedUpdate.
  float DeltaTime() const { return inFixedStep ? FixedStep : deltaTime; }
  // The frame length as given to Step, not scaled.
  float UnscaledDeltaTime() const { return unscaledDeltaTime; }
  double UnscaledTime() const { return unscaledTime; }
  float FixedDeltaTime() const { return FixedStep; }
  double FixedTime() const { return fixedTime; }
  float TimeScale() const { return timeScale; }
  // Negative or non-finite scales are ignored. Takes effect from the next frame.
  void SetTimeScale(float scale);
  // Frames begun so far; 1 during the first Step.
  std::int64_t FrameCount() const { return frameCount; }
  bool InFixedStep() const { return inFixedStep; }

 private:
  friend class Engine;

  double gameTime = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double fixedAccumulator = 0.0;
  float deltaTime = 0.0F;
  float unscaledDeltaTime = 0.0F;
  float timeScale = 1.0F;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace rask::engine
