/*
 * Runs one player's script as a small state machine: a flow index, a step index and a flag for
 * whether the current step has begun. Each tick begins and polls steps until one has to wait, and
 * a step leaves by finishing, failing, meeting an unexpected refusal or timing out. However a flow
 * ends, the same routine records its outcome, resets the step state and moves on, skipping the
 * remaining flows after a failure.
 */
#include "tools/rask/play/PlayerScript.h"

#include <cstdio>

#include "platform/engine/Engine.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"

namespace rask::play {

namespace {

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// What the player last read, for a time-out: the reason is usually there.
std::string LastStatusNote(const PlayerSession& player) {
  // Starts with "; " because it is appended to the time-out text, as in: timed out after 30.0 s;
  // the status line showed nothing.
  if (!player.HasStatusLine()) return {};
  if (player.LastStatus().empty()) return "; the status line showed nothing";
  return "; the status line last said \"" + player.LastStatus() + "\"";
}

}  // namespace

// Matches by substring, so allowing "in use" covers "Name in use!". An empty allowed text would
// match every status.
bool Step::Expects(const std::string& statusText) const {
  for (const auto& text : allowed) {
    if (statusText.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string PlayerScript::UnexpectedRefusal(PlayerSession& player, const Step& step) const {
  std::string shown = player.StatusText();
  if (shown == statusAtBegin || !player.IsRefusal(shown) || step.Expects(shown)) return {};
  return shown;
}

// Passes are counted, not steps: a flow of three instant steps takes four, the last one closing
// the flow. When the passes run out, the next tick resumes from the saved indexes.
void PlayerScript::Tick(PlayerSession& player) {
  for (int ran = 0; ran < StepsPerTick && !Finished(); ++ran) {
    Flow& flow = flows[flowIndex];
    if (stepIndex >= flow.Steps.size()) {
      EndFlow(player, FlowState::Completed, {}, {});
      continue;
    }
    Step& step = *flow.Steps[stepIndex];
    if (!stepBegun) {
      if (stepIndex == 0) flowStartedAt = player.Seconds();
      stepBegun = true;
      stepStartedAt = player.Seconds();
      // Read before Begin, so a refusal that Begin itself brings up differs from this text and
      // counts as new.
      statusAtBegin = player.StatusText();
      if (const std::string action = step.Action(); !action.empty()) player.Note("action", action);
      engine::Engine::Scope scope(player.Engine());
      step.Begin(player);
    }
    StepResult result;
    {
      // Steps may reach the game's process-wide state (an Instance); a step
      // that restarts the game leaves this scope without touching it again.
      engine::Engine::Scope scope(player.Engine());
      result = step.Poll(player);
    }
    if (result.State == StepState::Failed) {
      // End comes before EndFlow, which moves the indexes on to another flow.
      step.End();
      EndFlow(player, FlowState::Failed, step.Description(), result.Why);
      continue;
    }
    if (result.State == StepState::Running) {
      if (const std::string refusal = UnexpectedRefusal(player, step); !refusal.empty()) {
        step.End();
        EndFlow(player, FlowState::Failed, step.Description(),
                "the game shows a refusal: \"" + refusal + "\"");
        continue;
      }
      const double waited = player.Seconds() - stepStartedAt;
      // Checked only after Poll, so a step that finishes on a late tick still counts as done.
      if (waited > step.TimeoutSeconds()) {
        step.End();
        EndFlow(player, FlowState::Failed, step.Description(),
                "timed out after " + FormatSeconds(waited) + LastStatusNote(player));
        continue;
      }
      // Leaves the loop so that the engine can run a frame before the next poll.
      return;
    }
    step.End();
    ++stepIndex;
    stepBegun = false;
  }
}

// End is called only on a step that has begun. Between the last step and the flow's completion
// there is no step to name, and the description stays empty.
void PlayerScript::Abort(PlayerSession& player, const std::string& why) {
  if (Finished()) return;
  const Flow& flow = flows[flowIndex];
  std::string step;
  if (stepIndex < flow.Steps.size()) {
    step = flow.Steps[stepIndex]->Description();
    if (stepBegun) flow.Steps[stepIndex]->End();
  }
  EndFlow(player, FlowState::Failed, step, why);
}

void PlayerScript::EndFlow(PlayerSession& player, FlowState state, std::string failedStep, std::string why) {
  FlowOutcome outcome;
  outcome.Name = flows[flowIndex].Name;
  outcome.State = state;
  // Before the first step begins, flowStartedAt still holds an earlier flow's start, hence the
  // zero. A first step that failed still has stepBegun set here, so its time is counted.
  outcome.Seconds = stepIndex == 0 && !stepBegun ? 0.0 : player.Seconds() - flowStartedAt;
  outcome.FailedStep = std::move(failedStep);
  outcome.Why = std::move(why);
  player.Metrics().RecordFlow(outcome.Name, state == FlowState::Completed);
  if (state == FlowState::Completed) {
    player.Note("flow", outcome.Name + " completed in " + FormatSeconds(outcome.Seconds));
  } else {
    player.Note("flow", outcome.Name + " failed at \"" + outcome.FailedStep + "\": " + outcome.Why);
  }
  outcomes.push_back(std::move(outcome));
  ++flowIndex;
  stepIndex = 0;
  stepBegun = false;
  if (state != FlowState::Completed) {
    // Later flows build on this one: they are not run.
    for (; flowIndex < flows.size(); ++flowIndex) {
      // The loop leaves flowIndex at the end, which makes Finished() true, with one outcome per
      // flow in script order.
      FlowOutcome skipped;
      skipped.Name = flows[flowIndex].Name;
      skipped.State = FlowState::Skipped;
      player.Metrics().RecordSkippedFlow(skipped.Name);
      outcomes.push_back(std::move(skipped));
    }
  }
}

// A script without flows counts as succeeded.
bool PlayerScript::Succeeded() const {
  if (!Finished()) return false;
  for (const auto& outcome : outcomes) {
    if (outcome.State != FlowState::Completed) return false;
  }
  return true;
}

std::string PlayerScript::CurrentFlow() const { return Finished() ? std::string() : flows[flowIndex].Name; }

std::string PlayerScript::CurrentStep() const {
  if (Finished() || stepIndex >= flows[flowIndex].Steps.size()) return {};
  return flows[flowIndex].Steps[stepIndex]->Description();
}

}  // namespace rask::play
