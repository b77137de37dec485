/*
 * Turns the actions of a scripted player into Step objects. A factory such as Press or WaitUntil
 * builds one of the private classes; the step is then meant to be begun, polled until it says Done
 * or Fail, and ended. UI steps look their element up again on each poll instead of keeping a
 * pointer, since scenes change under them. Waits for text, scenes and objects share LambdaWait and
 * differ only in their callbacks, while OnlyIf wraps another step and forwards to it when its flag
 * is set.
 */
#include "tools/rask/play/Steps.h"

#include "analytics/ClickDetector.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UIDriver.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"

namespace rask::play {

namespace {

// failure is asked before done on each poll, so when both hold at once the step fails.
class LambdaWait final : public Step {
 public:
  LambdaWait(std::string what, double timeoutSeconds, std::function<bool(PlayerSession&)> isDone,
             std::function<std::string(PlayerSession&)> failsWhen)
      : Step(std::move(what), timeoutSeconds), done(std::move(isDone)), failure(std::move(failsWhen)) {}

  StepResult Poll(PlayerSession& player) override {
    if (failure) {
      if (std::string why = failure(player); !why.empty()) return StepResult::Fail(std::move(why));
    }
    return done(player) ? StepResult::Done() : StepResult::Running();
  }

 private:
  std::function<bool(PlayerSession&)> done;
  std::function<std::string(PlayerSession&)> failure;
};

// Counts polls, not time. The time-out grows by one second for each frame, so a long count has
// longer to finish.
class FrameWait final : public Step {
 public:
  explicit FrameWait(int count)
      : Step("wait " + std::to_string(count) + " frames", Step::DefaultTimeout + count), frames(count) {}
  void Begin(PlayerSession&) override { left = frames; }
  StepResult Poll(PlayerSession&) override {
    // With 3 frames the first three polls return Running and the fourth Done; with 0 the first
    // poll is already Done.
    return left-- <= 0 ? StepResult::Done() : StepResult::Running();
  }

 private:
  int frames;
  int left = 0;
};

// Measures from the clock reading taken in Begin: 30 seconds begun at game time 12 end at 42. The
// time-out adds that length to the default, so a long match has room.
class GameClockWait final : public Step {
 public:
  GameClockWait(std::string what, double gameSeconds)
      : Step(std::move(what), Step::DefaultTimeout + gameSeconds), seconds(gameSeconds) {}
  void Begin(PlayerSession& player) override { startedAt = player.Engine().GetTime().GameTime(); }
  StepResult Poll(PlayerSession& player) override {
    return player.Engine().GetTime().GameTime() - startedAt >= seconds ? StepResult::Done()
                                                                       : StepResult::Running();
  }

 private:
  double seconds;
  double startedAt = 0.0;
};

// Waits for an element that can be pressed, then acts on it once.
class UiAction : public Step {
 public:
  UiAction(std::string what, std::string elementPath, double timeoutSeconds)
      : Step(std::move(what), timeoutSeconds), path(std::move(elementPath)) {}

  StepResult Poll(PlayerSession& player) override {
    engine::GameObject* element = FindActive(player.Engine(), path);
    if (element == nullptr) return StepResult::Running();
    // Only a Selectable can hold the step back; an element without one counts as ready.
    if (const auto* control = element->GetComponent<engine::ui::Selectable>();
        control != nullptr && !control->IsInteractable()) {
      return StepResult::Running();
    }
    return Act(player, *element);
  }

 protected:
  // Called on each poll that finds the element ready, until it returns Done or Fail; returning
  // Running asks for another try, with the element looked up afresh.
  virtual StepResult Act(PlayerSession& player, engine::GameObject& element) = 0;
  float Frame(const PlayerSession& player) const { return player.Config().FrameSeconds; }
  std::string path;
};

class PressStep final : public UiAction {
 public:
  PressStep(std::string elementPath, double timeoutSeconds)
      : UiAction("press " + elementPath, elementPath, timeoutSeconds) {}
  std::string Action() const override { return "press " + path; }

 protected:
  StepResult Act(PlayerSession& player, engine::GameObject& element) override {
    // Counted before the click, because the click may run handlers that hide or destroy the
    // element.
    CountInstrumentedPress(player, element);
    // Click refuses only an element without a layout rectangle: nothing to aim at.
    return engine::ui::Click(element, Frame(player))
               ? StepResult::Done()
               : StepResult::Fail(path + " has no layout rectangle to press");
  }
};

class TypeStep final : public UiAction {
 public:
  TypeStep(std::string elementPath, std::string typed, bool isSecret, double timeoutSeconds)
      : UiAction("type into " + elementPath, elementPath, timeoutSeconds),
        text(std::move(typed)),
        secret(isSecret) {}
  // A secret is written as one asterisk for each byte, so "abcd" appears as "****".
  std::string Action() const override {
    return "type \"" + (secret ? std::string(text.size(), '*') : text) + "\" into " + path;
  }

 protected:
  StepResult Act(PlayerSession& player, engine::GameObject& element) override {
    auto* field = element.GetComponent<engine::ui::InputField>();
    if (field == nullptr) return StepResult::Fail(path + " is not a text field");
    // A click that did not give the field focus is tried again on the next poll; typing starts
    // only once it is focused.
    if (!engine::ui::Click(element, Frame(player)) || !field->IsFocused()) return StepResult::Running();
    // A field may come filled (a remembered name): clear it as a player would.
    field->TypeCharacters(std::string(field->GetText().size(), '\b'));
    field->TypeCharacters(text);
    field->TypeCharacters("\n");
    return StepResult::Done();
  }

 private:
  std::string text;
  bool secret;
};

class ToggleStep final : public UiAction {
 public:
  ToggleStep(std::string elementPath, bool wanted, double timeoutSeconds)
      : UiAction("turn " + elementPath + (wanted ? " on" : " off"), elementPath, timeoutSeconds),
        on(wanted) {}
  std::string Action() const override { return "turn " + path + (on ? " on" : " off"); }

 protected:
  StepResult Act(PlayerSession& player, engine::GameObject& element) override {
    auto* toggle = element.GetComponent<engine::ui::Toggle>();
    if (toggle == nullptr) return StepResult::Fail(path + " is not a toggle");
    // Already in the wanted state: clicking now would flip it the wrong way.
    if (toggle->IsOn() == on) return StepResult::Done();
    engine::ui::Click(element, Frame(player));
    // Checked on the next poll: a click that did not land is tried again.
    return toggle->IsOn() == on ? StepResult::Done() : StepResult::Running();
  }

 private:
  bool on;
};

class RestartStep final : public Step {
 public:
  RestartStep() : Step("restart the game keeping its stored settings", Step::DefaultTimeout) {}
  std::string Action() const override { return "quit the game and start it again"; }
  StepResult Poll(PlayerSession& player) override {
    auto restarted = player.Restart();
    return restarted ? StepResult::Done() : StepResult::Fail(restarted.ErrorText());
  }
};

// The flag is read at each call rather than in the constructor, because an earlier step sets it
// while the flow runs. Both the flag pointer and the inner step must be non-null.
class BranchStep final : public Step {
 public:
  // The base is initialised first, so it can still read step before inner takes it over.
  BranchStep(Branch branchTaken, StepPtr step)
      : Step(step->Description(), step->TimeoutSeconds()),
        taken(std::move(branchTaken)),
        inner(std::move(step)) {}
  std::string Action() const override { return *taken ? inner->Action() : std::string(); }
  void Begin(PlayerSession& player) override {
    if (*taken) inner->Begin(player);
  }
  StepResult Poll(PlayerSession& player) override {
    return *taken ? inner->Poll(player) : StepResult::Done();
  }
  void End() override {
    if (*taken) inner->End();
  }
  // The wrapped step may have allowed texts of its own, as one from WaitForText does, and Allowing
  // may add more to the wrapper. Either is enough, whether or not the branch is taken.
  bool Expects(const std::string& statusText) const override {
    return inner->Expects(statusText) || Step::Expects(statusText);
  }

 private:
  Branch taken;
  StepPtr inner;
};

class ActionStep final : public Step {
 public:
  ActionStep(std::string what, std::function<StepResult(PlayerSession&)> run)
      : Step(std::move(what), Step::DefaultTimeout), action(std::move(run)) {}
  // The result is passed on as it is, so an action that returns Running is called again on the
  // next poll.
  StepResult Poll(PlayerSession& player) override { return action(player); }

 private:
  std::function<StepResult(PlayerSession&)> action;
};

class GetStep final : public Step {
 public:
  GetStep(std::string what, std::function<std::string(PlayerSession&)> makeUrl,
          std::function<StepResult(PlayerSession&, const net::HttpRequest&)> judge, double timeoutSeconds)
      : Step(std::move(what), timeoutSeconds), url(std::move(makeUrl)), check(std::move(judge)) {}
  // The URL is made here and not when the flow is built, so it can use what the player has learned
  // by then. Without a client, request stays null and Poll fails the step.
  void Begin(PlayerSession& player) override {
    request.reset();
    if (net::HttpClient* http = player.Engine().Http()) request = http->Get(url(player));
  }
  StepResult Poll(PlayerSession& player) override {
    if (!request) return StepResult::Fail("the game has no HTTP client");
    if (!request->IsDone()) return StepResult::Running();
    return check(player, *request);
  }
  void End() override { request.reset(); }

 private:
  std::function<std::string(PlayerSession&)> url;
  std::function<StepResult(PlayerSession&, const net::HttpRequest&)> check;
  net::HttpRequestPtr request;
};

}  // namespace

// Counts only a Button whose nearest canvas carries a ClickDetector; a detector on a canvas
// further out does not count. ExitStatusOf compares the total with the analytics events, so each
// such press must be counted exactly once, by the code that clicks.
void CountInstrumentedPress(PlayerSession& player, const engine::GameObject& element) {
  if (element.GetComponent<engine::ui::Button>() == nullptr) return;
  // The canvas whose raycaster sees the button: the nearest one above it.
  const auto* canvas = element.GetComponentInParent<engine::ui::Canvas>();
  if (canvas != nullptr && canvas->GetComponent<ClickDetector>() != nullptr) {
    player.Metrics().RecordInstrumentedPress();
  }
}

engine::GameObject* FindActive(engine::Engine& engine, const std::string& path) {
  engine::GameObject* object = engine.Find(path);
  return object != nullptr && object->ActiveInHierarchy() ? object : nullptr;
}

// Empty also stands for a missing or hidden label and for an object without Text, so callers
// cannot tell these from a label that shows nothing.
std::string TextAt(engine::Engine& engine, const std::string& path) {
  engine::GameObject* object = FindActive(engine, path);
  const auto* label = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
  return label != nullptr ? label->GetText() : std::string();
}

// rfind with position 0 tests only the start: "Unknown error: 7" matches, "Got Unknown error: 7"
// does not.
bool IsUnexpectedReplyMessage(const std::string& statusText) {
  return statusText.rfind("Unknown error: ", 0) == 0 || statusText.rfind("Error code not define: ", 0) == 0;
}

StepPtr WaitFrames(int frames) { return std::make_unique<FrameWait>(frames < 0 ? 0 : frames); }

StepPtr PlayFor(std::string description, double seconds) {
  return std::make_unique<GameClockWait>(std::move(description), seconds < 0.0 ? 0.0 : seconds);
}

StepPtr WaitUntil(std::string description, std::function<bool(PlayerSession&)> done, double timeoutSeconds,
                  std::function<std::string(PlayerSession&)> failure) {
  return std::make_unique<LambdaWait>(std::move(description), timeoutSeconds, std::move(done),
                                      std::move(failure));
}

StepPtr WaitForText(std::string path, std::string text, double timeoutSeconds) {
  std::string description = "wait for " + path + " to say \"" + text + "\"";
  // A refusal the step waits for is what it expects to read.
  std::string expected = text;
  StepPtr step = WaitUntil(
      std::move(description),
      [path, text](PlayerSession& player) {
        // A plain substring test, so an empty text matches at once, even while the label is
        // missing.
        return TextAt(player.Engine(), path).find(text) != std::string::npos;
      },
      timeoutSeconds,
      [path](PlayerSession& player) -> std::string {
        // Runs before the match test on each poll, so an unexpected reply fails the step even if
        // it contains the wanted text.
        const std::string shown = TextAt(player.Engine(), path);
        if (!IsUnexpectedReplyMessage(shown)) return {};
        player.Metrics().RecordError(ErrorKind::UnexpectedReply, "", "status line: " + shown);
        return "the game got an unexpected reply: " + shown;
      });
  step->Allow(std::move(expected));
  return step;
}

StepPtr WaitForScene(std::string sceneName, double timeoutSeconds) {
  std::string description = "wait for scene " + sceneName;
  return WaitUntil(
      std::move(description),
      [sceneName](PlayerSession& player) {
        const auto& scenes = player.Engine().GetScenes();
        // The name alone is not enough: with a load pending, the active scene may be about to be
        // replaced.
        return !scenes.HasPendingLoad() && scenes.ActiveScene().Name == sceneName;
      },
      timeoutSeconds);
}

StepPtr WaitForObject(std::string path, double timeoutSeconds) {
  std::string description = "wait for " + path;
  return WaitUntil(
      std::move(description),
      [path](PlayerSession& player) { return FindActive(player.Engine(), path) != nullptr; }, timeoutSeconds);
}

StepPtr Press(std::string path, double timeoutSeconds) {
  return std::make_unique<PressStep>(std::move(path), timeoutSeconds);
}

StepPtr PressUntilShown(std::string buttonPath, std::string shownPath, double timeoutSeconds) {
  std::string description = "press " + buttonPath + " until " + shownPath + " shows";
  return WaitUntil(
      std::move(description),
      [buttonPath, shownPath](PlayerSession& player) {
        // Looked at before pressing, so a window that is already open is not toggled shut.
        if (FindActive(player.Engine(), shownPath) != nullptr) return true;
        engine::GameObject* button = FindActive(player.Engine(), buttonPath);
        const auto* control = button != nullptr ? button->GetComponent<engine::ui::Selectable>() : nullptr;
        if (control != nullptr && control->IsInteractable()) {
          // LambdaWait has no Action of its own, so each press is noted here; several can be made
          // in one step.
          player.Note("action", "press " + buttonPath);
          CountInstrumentedPress(player, *button);
          engine::ui::Click(*button, player.Config().FrameSeconds);
        }
        // Judged on the next poll, once the press has had its effect.
        return false;
      },
      timeoutSeconds);
}

StepPtr TypeInto(std::string path, std::string text, bool secret, double timeoutSeconds) {
  return std::make_unique<TypeStep>(std::move(path), std::move(text), secret, timeoutSeconds);
}

StepPtr SetToggle(std::string path, bool on, double timeoutSeconds) {
  return std::make_unique<ToggleStep>(std::move(path), on, timeoutSeconds);
}

StepPtr RestartGame() { return std::make_unique<RestartStep>(); }

StepPtr Allowing(StepPtr step, const std::vector<std::string>& statusTexts) {
  for (const auto& text : statusTexts) step->Allow(text);
  return step;
}

// Steps of one branch share the flag, so the deciding step must have set it before the first of
// them begins; a change midway would skip a Begin or an End.
StepPtr OnlyIf(Branch taken, StepPtr step) {
  return std::make_unique<BranchStep>(std::move(taken), std::move(step));
}

StepPtr Do(std::string description, std::function<StepResult(PlayerSession&)> action) {
  return std::make_unique<ActionStep>(std::move(description), std::move(action));
}

StepPtr HttpGet(std::string description, std::function<std::string(PlayerSession&)> url,
                std::function<StepResult(PlayerSession&, const net::HttpRequest&)> check,
                double timeoutSeconds) {
  return std::make_unique<GetStep>(std::move(description), std::move(url), std::move(check), timeoutSeconds);
}

}  // namespace rask::play
