/*
 * Drives an Animator with a two-layer controller and checks state changes, normalized time and
 * behaviour callbacks. The fixture puts one shared recorder on "change" and "reload", and it
 * writes each enter and exit to the fixture's log as text. Tests start states with Play, advance
 * time with Step, then compare the log and the state info. "idle" and "aim" carry no recorder, so
 * entering or leaving them adds no line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/world/Animator.h"

namespace rask::engine {
namespace {

struct Recorder : StateMachineBehaviour {
  explicit Recorder(std::vector<std::string>& lines) : log(&lines) {}
  void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& state, int layer) override {
    log->push_back("enter " + state.Name + " " + std::to_string(layer));
  }
  void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& state, int layer) override {
    log->push_back("exit " + state.Name + " " + std::to_string(layer));
  }
  // Points at the fixture's vector, which the recorder does not own, so the vector must outlive
  // every callback.
  std::vector<std::string>* log;
};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    auto recorder = std::make_shared<Recorder>(log);
    controller->AddLayer("Base");
    controller->AddState(0, {"idle", 1.0F, true, "", {}});
    controller->AddState(0, {"change", 0.5F, false, "", {recorder}});
    controller->AddLayer("Upper");
    controller->AddState(1, {"aim", 1.0F, true, "", {}});
    // The fourth value names the state that follows when this one ends; "change" leaves it empty
    // and so has nowhere to go.
    controller->AddState(1, {"reload", 2.0F, false, "aim", {recorder}});
    animator = &engine.CreateGameObject("Player").AddComponent<Animator>();
    animator->Controller = controller;
  }

  Engine engine;
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  Animator* animator = nullptr;
  std::vector<std::string> log;
};

TEST_F(AnimatorTest, PlayEntersAtOnceAndReportsTheCurrentStateLength) {
  ASSERT_TRUE(animator->Play("change", 0, 0.0F));
  EXPECT_EQ(log, (std::vector<std::string>{"enter change 0"}));
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("change"));
  EXPECT_FLOAT_EQ(info.Length, 0.5F);
  EXPECT_FLOAT_EQ(info.NormalizedTime, 0.0F);

  engine.Step(0.25F);
  // Normalized time is elapsed time over length: 0.25 / 0.5 = 0.5. The next step brings the
  // elapsed time to 0.75, which would be 1.5 but is held at 1.0.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).NormalizedTime, 0.5F, 1e-5F);
  engine.Step(0.5F);  // past its end: a state without a next one holds its end
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("change"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).NormalizedTime, 1.0F);

  // Playing it again from its beginning leaves and re-enters it.
  animator->Play("change", 0, 0.0F);
  EXPECT_EQ(log, (std::vector<std::string>{"enter change 0", "exit change 0", "enter change 0"}));
  // An unknown state or a layer out of range makes Play return false, and asking for the state of
  // a layer out of range gives an info with length 0.
  EXPECT_FALSE(animator->Play("missing", 0));
  EXPECT_FALSE(animator->Play("change", 5));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(7).Length, 0.0F);
}

TEST_F(AnimatorTest, BehavioursHearEnterAndExitOnTheirLayer) {
  animator->Play("reload", 1, 0.0F);
  engine.Step(1.0F);
  EXPECT_EQ(log, (std::vector<std::string>{"enter reload 1"}));
  engine.Step(1.5F);  // the reload ends and the layer moves on to "aim"
  EXPECT_EQ(log, (std::vector<std::string>{"enter reload 1", "exit reload 1"}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("aim"));
  // The base layer never left its default state.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));

  // The last argument is a normalized start time, so 0.5 starts the two-second reload one second
  // in.
  animator->Play("reload", 1, 0.5F);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).NormalizedTime, 0.5F);
  animator->Play("aim", 1);
  EXPECT_EQ(log.back(), "exit reload 1");
}

}  // namespace
}  // namespace rask::engine
