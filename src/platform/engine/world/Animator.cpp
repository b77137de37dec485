/*
 * Runs one state per layer from a shared controller, keeping the current state index and elapsed
 * seconds in runtime. Play and Update both call EnterDefaults first, which rebuilds runtime
 * whenever the controller differs from the one it was built for. State changes go through Switch,
 * which calls the exit behaviours, stores the new state and then calls the enter behaviours. Those
 * callbacks may call back into the animator, so the order of steps and the local copies matter.
 */
#include "platform/engine/world/Animator.h"

#include "platform/engine/Engine.h"

namespace rask::engine {

int AnimatorController::AddLayer(std::string name) {
  layers.push_back(Layer{std::move(name), {}, -1});
  return static_cast<int>(layers.size()) - 1;
}

int AnimatorController::AddState(int layer, State state) {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) {
    return -1;
  }
  Layer& target = layers[static_cast<std::size_t>(layer)];
  target.States.push_back(std::move(state));
  if (target.DefaultState < 0) {
    target.DefaultState = 0;
  }
  return static_cast<int>(target.States.size()) - 1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) {
    return -1;
  }
  const auto& states = layers[static_cast<std::size_t>(layer)].States;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].Name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int Animator::LayerCount() const { return Controller ? static_cast<int>(Controller->Layers().size()) : 0; }

// Null means no controller, a layer outside runtime, or a layer in no state. The pointer refers
// into the controller's own vectors, so adding states or layers can invalidate it.
const AnimatorController::State* Animator::StateOf(int layer) const {
  if (!Controller || layer < 0 || layer >= static_cast<int>(runtime.size())) {
    return nullptr;
  }
  const int state = runtime[static_cast<std::size_t>(layer)].state;
  if (state < 0) {
    return nullptr;
  }
  return &Controller->Layers()[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(state)];
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const AnimatorController::State* state = StateOf(layer);
  if (state == nullptr) {
    return {};
  }
  const float seconds = runtime[static_cast<std::size_t>(layer)].time;
  // Looping time is not wrapped: 5 seconds into a 2 second state gives 2.5. A state of zero length
  // reports 1 rather than dividing by zero.
  return AnimatorStateInfo{state->Name, state->Length, state->Length > 0.0F ? seconds / state->Length : 1.0F,
                           state->Loop};
}

void Animator::EnterDefaults() {
  // A new controller starts over; behaviours of the old one are not told.
  if (runtimeFor == Controller) {
    return;
  }
  // Recorded before any Switch, because an enter behaviour may call Play, which comes back here
  // and must not start the defaults again.
  runtimeFor = Controller;
  runtime.assign(static_cast<std::size_t>(LayerCount()), LayerState{});
  for (int layer = 0; layer < LayerCount(); ++layer) {
    const int state = Controller->Layers()[static_cast<std::size_t>(layer)].DefaultState;
    if (state >= 0) {
      Switch(layer, state, 0.0F);
    }
  }
}

void Animator::Switch(int layer, int state, float seconds) {
  // The controller is held for the whole switch: a behaviour may replace it.
  const std::shared_ptr<AnimatorController> controller = Controller;
  if (const AnimatorController::State* old = StateOf(layer)) {
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(layer);
    // Copied, with shared ownership, so the loop survives a behaviour that changes the controller
    // or its states.
    const auto behaviours = old->Behaviours;
    for (const auto& behaviour : behaviours) {
      behaviour->OnStateExit(*this, info, layer);
    }
  }
  // An exit behaviour may have installed another controller and called Play, which rebuilds
  // runtime; the state index held here would then belong to the wrong controller.
  if (controller != runtimeFor || layer >= static_cast<int>(runtime.size())) {
    return;
  }
  // Written before the enter calls, so behaviours that query the layer already see the new state.
  runtime[static_cast<std::size_t>(layer)] = LayerState{state, seconds};
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(layer);
  const auto behaviours = StateOf(layer)->Behaviours;
  for (const auto& behaviour : behaviours) {
    behaviour->OnStateEnter(*this, info, layer);
  }
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!Controller) {
    return false;
  }
  // On a fresh controller the defaults are entered first, so the requested state then replaces
  // them with the usual exit call.
  EnterDefaults();
  const int state = Controller->FindState(layer, stateName);
  if (state < 0) {
    return false;
  }
  const float length =
      Controller->Layers()[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(state)].Length;
  // Converts the fraction to seconds: 0.25 of a 4 second state starts at 1. Negative values and
  // NaN start at 0.
  Switch(layer, state, (normalizedTime > 0.0F ? normalizedTime : 0.0F) * length);
  return true;
}

void Animator::Update() {
  if (!Controller) {
    return;
  }
  EnterDefaults();
  const float step = GetEngine().GetTime().DeltaTime() * Speed;
  // The size is read again on each pass because a behaviour called from Switch can rebuild
  // runtime.
  for (int layer = 0; layer < static_cast<int>(runtime.size()); ++layer) {
    const AnimatorController::State* state = StateOf(layer);
    if (state == nullptr) {
      continue;
    }
    LayerState& current = runtime[static_cast<std::size_t>(layer)];
    current.time += step;
    if (state->Loop || current.time < state->Length) {
      continue;
    }
    // A Next name that is not found gives -1 and holds the end, just like an empty one.
    const int next = state->Next.empty() ? -1 : Controller->FindState(layer, state->Next);
    if (next >= 0) {
      // The overshoot is dropped: reaching 1.05 in a 1 second state starts the next at 0. Switch
      // may reallocate runtime, so current must not be used after it.
      Switch(layer, next, 0.0F);
    } else {
      current.time = state->Length;  // hold the end
    }
  }
}

}  // namespace rask::engine
