#pragma once
// What a scripted player does: flows (startup, register, sign-in, ...) of
// steps ("wait until the status line says X", "type into field F", "press
// button B", "wait for scene N", "restart the game keeping stored settings").
// The script runs between the frames of its player's engine: each tick it
// polls the current step, moving on through steps that finish at once. Every
// step has a time-out on the player's clock, so nothing waits for ever; a
// step that fails or times out fails its flow, and the player's later flows
// are skipped (they build on the earlier ones). A step that is still waiting
// when the status line comes to show a server's refusal it does not expect
// fails at once, and a time-out names what the status line last said. Steps
// run with their player's engine current (Engine::Current()).

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rask::play {

class PlayerSession;

enum class StepState { Running, Done, Failed };

struct StepResult {
  StepState State = StepState::Running;
  std::string Why;  // for Failed
  static StepResult Running() { return {}; }
  static StepResult Done() { return {StepState::Done, {}}; }
  static StepResult Fail(std::string why) { return {StepState::Failed, std::move(why)}; }
};

class Step {
 public:
  // Seconds of the player's clock a step may take unless it says otherwise.
  static constexpr double DefaultTimeout = 30.0;

  Step(std::string what, double timeoutSeconds) : description(std::move(what)), timeout(timeoutSeconds) {}
  virtual ~Step() = default;
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  // "press Canvas/LoginPanel/SignIn", "wait for the status line to say ..."
  const std::string& Description() const { return description; }
  double TimeoutSeconds() const { return timeout; }
  // What the player did, for the transcript; empty for waits.
  virtual std::string Action() const { return {}; }
  // Called once, on the tick the step becomes current, before its first Poll.
  virtual void Begin(PlayerSession& /*player*/) {}
  // Called once per tick between frames until it is no longer Running.
  virtual StepResult Poll(PlayerSession& player) = 0;
  // Called once when the step stops being current (done, failed, timed out
  // or aborted): it lets go of what it holds (a request in flight).
  virtual void End() {}

  // A refusal the step waits for or takes in its stride (the text, or a part
  // of it): while it shows, the step goes on waiting.
  Step& Allow(std::string statusText) {
    allowed.push_back(std::move(statusText));
    return *this;
  }
  virtual bool Expects(const std::string& statusText) const;

 private:
  std::string description;
  double timeout;
  std::vector<std::string> allowed;
};

using StepPtr = std::unique_ptr<Step>;

struct Flow {
  std::string Name;
  std::vector<StepPtr> Steps;

  explicit Flow(std::string flowName) : Name(std::move(flowName)) {}
  Flow& Then(StepPtr step) {
    Steps.push_back(std::move(step));
    return *this;
  }
};

enum class FlowState { Completed, Failed, Skipped };

struct FlowOutcome {
  std::string Name;
  FlowState State = FlowState::Skipped;
  std::string FailedStep;  // description of the step that failed
  std::string Why;
  double Seconds = 0.0;  // on the player's clock, from the flow's first step to its end
};

class PlayerScript {
 public:
  // Steps that finish at once run in the same tick, up to this many.
  static constexpr int StepsPerTick = 16;

  void Add(Flow flow) { flows.push_back(std::move(flow)); }
  bool Empty() const { return flows.empty(); }
  std::size_t FlowCount() const { return flows.size(); }

  // Polls the current step (and the ones after it that finish at once).
  void Tick(PlayerSession& player);
  // Ends the script now: the current flow fails with `why`, later ones are skipped.
  void Abort(PlayerSession& player, const std::string& why);
  bool Finished() const { return flowIndex >= flows.size(); }
  // True when every flow completed.
  bool Succeeded() const;
  const std::vector<FlowOutcome>& Outcomes() const { return outcomes; }
  // The flow running now, or empty when finished.
  std::string CurrentFlow() const;
  std::string CurrentStep() const;

 private:
  void EndFlow(PlayerSession& player, FlowState state, std::string failedStep, std::string why);
  // The status line's text when it is a refusal that came up during the
  // current step and that the step does not expect; else empty.
  std::string UnexpectedRefusal(PlayerSession& player, const Step& step) const;

  std::vector<Flow> flows;
  std::vector<FlowOutcome> outcomes;
  std::size_t flowIndex = 0;
  std::size_t stepIndex = 0;
  bool stepBegun = false;
  double stepStartedAt = 0.0;
  // The status line when the current step began: a refusal still showing
  // from before is old news to it.
  std::string statusAtBegin;
  double flowStartedAt = 0.0;
};

}  // namespace rask::play
