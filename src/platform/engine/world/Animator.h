#pragma once
// An animator model: a controller (shared asset) of layers, each with named
// states of a length in seconds; an Animator component plays one state per
// layer and advances it on scaled game time in its Update. Behaviours attached
// to a state hear when a layer enters and leaves it. A state that does not
// loop holds its end, or moves on to its Next state when it has one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace rask::engine {

class Animator;

struct AnimatorStateInfo {
  std::string Name;
  float Length = 0.0F;          // seconds
  float NormalizedTime = 0.0F;  // 1 per completed run of the state
  bool Loop = false;
  bool IsName(std::string_view name) const { return Name == name; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

class AnimatorController {
 public:
  struct State {
    std::string Name;
    float Length = 1.0F;
    bool Loop = false;
    // Entered when a non-looping state reaches its end; empty: hold the end.
    std::string Next;
    std::vector<std::shared_ptr<StateMachineBehaviour>> Behaviours;
  };
  struct Layer {
    std::string Name;
    std::vector<State> States;
    // Entered when the animator first runs; -1: the layer starts in no state.
    int DefaultState = -1;
  };

  // Returns the new layer's index.
  int AddLayer(std::string name);
  // Adds a state to a layer (the layer's first state becomes its default);
  // returns the state's index, -1 for an unknown layer.
  int AddState(int layer, State state);
  const std::vector<Layer>& Layers() const { return layers; }
  // -1 when the layer or the state does not exist.
  int FindState(int layer, std::string_view name) const;

 private:
  std::vector<Layer> layers;
};

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> Controller;
  float Speed = 1.0F;

  // Switches layer to the named state at normalizedTime (0: its beginning):
  // the previous state's behaviours hear the exit, then the new state's the
  // enter, before this returns. False for an unknown layer or state.
  bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0F);
  // The state the layer is in; an empty info (length 0) when none.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int LayerCount() const;

 protected:
  void Update() override;

 private:
  struct LayerState {
    int state = -1;
    float time = 0.0F;  // seconds into the state
  };

  const AnimatorController::State* StateOf(int layer) const;
  void EnterDefaults();
  void Switch(int layer, int state, float seconds);

  std::vector<LayerState> runtime;
  std::shared_ptr<AnimatorController> runtimeFor;
};

}  // namespace rask::engine
