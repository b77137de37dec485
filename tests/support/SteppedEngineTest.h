#pragma once
// A fresh game process per test: an engine with the fake HTTP client, an
// in-memory store for its stored settings, the repository's content folder
// and a test deployment (host path and shared secret). The engine is current
// for the whole test, so the game's Instance() lookups work in a test body.
// Helpers step it by frames or game seconds, answer its requests by script
// name, and look, press and type as a player does.
//
//   TEST_F(SteppedEngineTest, ...) {
//     ... something posts to ke_Login ...
//     ASSERT_TRUE(Answer("ke_Login", "success|..."));  // and the frame it resumes in
//     EXPECT_EQ(RequestsTo("ke_BanList"), 1U);
//   }

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Engine.h"
#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

inline constexpr const char* TestHostPath = "http://game.test/php/";
// Signs requests to the fake client only; no server anywhere knows it.
inline constexpr const char* TestSecret = "obviously-a-test-secret";

struct EngineTestOptions {
  std::string HostPath = TestHostPath;
  std::string Secret = TestSecret;
  std::string ProductName = "RaskTest";
  // Game seconds of one Step(). A power of two such as 0.25 sums exactly, for
  // tests that must land on a timer's due time.
  float Frame = 1.0F / 60.0F;
  // When set, stands in for the shipped account settings asset
  // ("LoginDataBasePro"): these fields, defaults for the rest.
  std::optional<nlohmann::json> LoginSettings = std::nullopt;
};

class SteppedEngineTest : public ::testing::Test {
 protected:
  static constexpr int DefaultFrameLimit = 600;

  explicit SteppedEngineTest(EngineTestOptions engineOptions = {});
  ~SteppedEngineTest() override;

  // A new game process in place of this one, as when the player starts the
  // game again: a fresh engine (current from then on), HTTP client and stored
  // settings.
  void NewEngine();

  void Step(int frames = 1);
  // Steps until `seconds` of game time have passed since the game time `since`.
  void StepSecondsSince(double since, double seconds);
  void StepSeconds(double seconds);
  // Checks pred before each frame; false when it still fails after maxFrames.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = DefaultFrameLimit);

  // The fake server's side, by script name (support/ScriptRequests.h).
  // Steps until a request to script waits for its answer (at most
  // maxFrames) and returns it; null when none came.
  net::HttpRequestPtr Await(std::string_view script, int maxFrames = DefaultFrameLimit);
  // Answers or fails the request, then runs the frame in which the task that
  // waits on it resumes. False, with a test failure, when it cannot be
  // answered (null, or answered already).
  bool Answer(const net::HttpRequestPtr& request, std::string body, long status = 200);
  bool Fail(const net::HttpRequestPtr& request, net::TransportError error);
  // The same for the next request to script, awaited first.
  bool Answer(std::string_view script, std::string body, long status = 200);
  bool Fail(std::string_view script, net::TransportError error);
  std::size_t RequestsTo(std::string_view script) const;
  const net::RecordedRequest* LastRequestTo(std::string_view script) const;
  // The hash this deployment's requests carry for subject.
  std::string Hash(std::string_view subject) const;
  static net::FormFields Fields(std::vector<std::pair<std::string, std::string>> pairs);

  // The player's view and hands, by UI path (support/PlayerInput.h).
  engine::GameObject* Find(std::string_view path) const { return engine->Find(path); }
  bool IsShown(std::string_view path) const;
  std::string TextAt(std::string_view path) const;
  bool Click(std::string_view path);
  bool Type(std::string_view path, std::string_view text);
  bool Retype(std::string_view path, std::string_view text);

  // Registers an empty login scene (0) and lobby (1) and runs the frame that
  // loads the lobby: a process past the sign-in, for tests that build by hand
  // what they test.
  void StartInPlainLobby();

  ke_LoginProDataBase& Settings();
  int ActiveScene() const { return engine->GetScenes().ActiveScene().BuildIndex; }
  bool Logged(std::string_view text) const { return engine->GetLog().Contains(text); }
  bool Logged(engine::LogLevel level, std::string_view text) const {
    return engine->GetLog().Contains(level, text);
  }
  // A log line that reads exactly text.
  bool LoggedLine(std::string_view text) const;

  const float Frame;
  std::shared_ptr<net::FakeHttpClient> http;
  std::unique_ptr<engine::Engine> engine;

 private:
  void Create();

  const EngineTestOptions options;
  std::optional<engine::Engine::Scope> scope;
};

}  // namespace rask::testing
