#pragma once
// The steps scripted players are made of. UI steps find their element by
// object path (as Engine::Find takes it: "Canvas/LoginPanel/UserName") and
// act through the engine's UI press helpers, so a press goes the real way:
// pointer, raycast, event system, component. A UI step waits (up to its
// time-out) until its element is there, visible and interactable.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/rask/play/PlayerScript.h"

namespace rask::engine {
class Engine;
class GameObject;
}  // namespace rask::engine

namespace rask::net {
class HttpRequest;
}  // namespace rask::net

namespace rask::play {

// Waits this many ticks of the player.
StepPtr WaitFrames(int frames);
// Waits until `seconds` of the game's clock (scaled game time, as the game
// measures a match) have passed since the step began: the player plays on,
// however fast the run steps its frames.
StepPtr PlayFor(std::string description, double seconds);
// Waits until `done` holds. When `failure` is given and returns a reason, the
// step fails at once with it.
StepPtr WaitUntil(std::string description, std::function<bool(PlayerSession&)> done,
                  double timeoutSeconds = Step::DefaultTimeout,
                  std::function<std::string(PlayerSession&)> failure = {});
// Waits until the label at `path` is visible and its text contains `text`.
// A status line that shows a message the game gives for an unexpected reply
// ("Unknown error: ", "Error code not define: ") fails the step at once and
// counts as an unexpected reply.
StepPtr WaitForText(std::string path, std::string text, double timeoutSeconds = Step::DefaultTimeout);
// Waits until the scene of this name is the active one.
StepPtr WaitForScene(std::string sceneName, double timeoutSeconds = Step::DefaultTimeout);
// Waits until an active object is at `path`.
StepPtr WaitForObject(std::string path, double timeoutSeconds = Step::DefaultTimeout);
// Clicks the button (or any pressable element) at `path` once it is active
// and interactable.
StepPtr Press(std::string path, double timeoutSeconds = Step::DefaultTimeout);
// Presses the button at `buttonPath` until the object at `shownPath` shows:
// for buttons that toggle a window, whatever state it was left in.
StepPtr PressUntilShown(std::string buttonPath, std::string shownPath,
                        double timeoutSeconds = Step::DefaultTimeout);
// Clicks the input field at `path`, clears it and types `text`. With
// `secret`, the transcript shows dots instead of the text.
StepPtr TypeInto(std::string path, std::string text, bool secret = false,
                 double timeoutSeconds = Step::DefaultTimeout);
// Clicks the toggle at `path` when its state differs from `on`.
StepPtr SetToggle(std::string path, bool on, double timeoutSeconds = Step::DefaultTimeout);
// Ends the game process and starts it again on the same stored settings.
StepPtr RestartGame();
// The step, with refusals on the status line that it takes in its stride
// (Step::Allow).
StepPtr Allowing(StepPtr step, const std::vector<std::string>& statusTexts);
// A branch of a flow: a step decides whether the player takes it (sets the
// flag), and the steps of the branch, wrapped by OnlyIf, pass at once when
// it was not taken.
using Branch = std::shared_ptr<bool>;
StepPtr OnlyIf(Branch taken, StepPtr step);
// Runs `action` once; its result ends the step (Done or Failed).
StepPtr Do(std::string description, std::function<StepResult(PlayerSession&)> action);
// Sends a GET through the player's HTTP client and waits for the answer;
// `check` judges it (Done, or Failed with a reason).
StepPtr HttpGet(std::string description, std::function<std::string(PlayerSession&)> url,
                std::function<StepResult(PlayerSession&, const net::HttpRequest&)> check,
                double timeoutSeconds = Step::DefaultTimeout);

// Records in the player's metrics a press about to land on element when it is
// a button on a canvas that reports presses to analytics.
void CountInstrumentedPress(PlayerSession& player, const engine::GameObject& element);

// The active object at `path`, or null.
engine::GameObject* FindActive(engine::Engine& engine, const std::string& path);
// The text of the visible label at `path`; empty when there is none.
std::string TextAt(engine::Engine& engine, const std::string& path);
// True for a status-line text that the game shows for a reply it did not expect.
bool IsUnexpectedReplyMessage(const std::string& statusText);

}  // namespace rask::play
