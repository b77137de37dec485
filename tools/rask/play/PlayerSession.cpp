/*
 * Owns one player's engine and carries the player across game restarts. Starting and restarting
 * both go through one boot routine, which builds a fresh engine, hooks up its log, sets the
 * deployment values and then runs the game's setup. Quitting first saves the clock, so frames and
 * seconds go on counting over all starts. Each tick lets the script act, steps one frame, then
 * reads the status line and the screen.
 */
#include "tools/rask/play/PlayerSession.h"

#include "account/FacebookScript.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/math_extra/EngineRandom.h"
#include "platform/sdk/Analytics.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/Transcript.h"

namespace rask::play {

// The config member is declared before random and status, so they can read it; the sessionConfig
// parameter has been moved from by then.
PlayerSession::PlayerSession(SessionConfig sessionConfig, PlayerScript playerScript, PlayMetrics& sink)
    : config(std::move(sessionConfig)),
      script(std::move(playerScript)),
      metrics(sink),
      // Mixing the index in keeps players apart while one seed repeats a run.
      random(config.Seed * std::uint64_t{0x9E3779B97F4A7C15} + static_cast<std::uint64_t>(config.Index) +
             std::uint64_t{1}),
      status(config.StatusLine) {}

// Defined here because the header only forward-declares ScreenObserver, and unique_ptr needs the
// complete type to delete it.
PlayerSession::~PlayerSession() = default;

// If the first process quit at frame 900 and the next is at frame 30, this gives 930.
std::int64_t PlayerSession::Frames() const {
  return framesBefore + (engine ? engine->GetTime().FrameCount() : 0);
}

double PlayerSession::Seconds() const {
  return secondsBefore + (engine ? engine->GetTime().UnscaledTime() : 0.0);
}

Status PlayerSession::Start() {
  if (engine)
    return MakeError(ErrorCode::Invalid,
                     "the game of player " + std::to_string(config.Index + 1) + " is already running");
  return Boot();
}

void PlayerSession::Quit() {
  if (!engine) return;
  // Both totals must be taken while the engine still exists; afterwards Frames() and Seconds()
  // return them unchanged.
  framesBefore = Frames();
  secondsBefore = Seconds();
  // The game process ends: every object, task and request of it goes.
  engine.reset();
}

Status PlayerSession::Restart() {
  Quit();
  return Boot();
}

// A settings store that cannot be opened leaves no engine, while a failed Setup leaves the new one
// in place until Quit.
Status PlayerSession::Boot() {
  engine::EngineConfig engineConfig;
  engineConfig.ContentFolder = config.ContentFolder;
  engineConfig.ProductName = config.ProductName;
  engineConfig.Device = config.Device;
  engineConfig.Http = config.Http;
  // The run polls the shared client once per tick for every player.
  engineConfig.PollHttp = false;
  engineConfig.LogCapacity = config.LogCapacity;
  if (!config.SettingsFile.empty()) {
    auto store = storage::OpenSqliteStore(config.SettingsFile);
    if (!store) {
      return MakeError(store.Err().Code, "stored settings of player " + std::to_string(config.Index + 1) +
                                             ": " + store.ErrorText());
    }
    engineConfig.Store = std::move(store).Value();
  }
  engine = std::make_unique<engine::Engine>(std::move(engineConfig));
  // Counted before seeding, so each start draws differently: player index 2 adds 2001 on its first
  // start and 2002 on its second.
  ++starts;
  // The game's own draws (a shuffled catalogue) repeat with the run's seed.
  engine::SeedRandom(*engine, config.Seed * std::uint64_t{0x9E3779B97F4A7C15} +
                                  static_cast<std::uint64_t>(config.Index) * 1000U +
                                  static_cast<std::uint64_t>(starts));
  status.Forget();
  // Set before the deployment values and Setup, so lines logged during those reach the watcher
  // too. The watcher gets every level, the transcript only warnings and errors. The captured
  // pointer stays valid because sessions cannot be copied or moved.
  engine->GetLog().SetSink([this](const engine::LogLine& line) {
    if (logWatcher) logWatcher(*this, line);
    if (transcript != nullptr && line.Level != engine::LogLevel::Info) {
      Note("log", std::string(line.Level == engine::LogLevel::Error ? "error: " : "warning: ") + line.Text);
    }
  });
  if (screen) screen->Reset();
  Note("start", "game process start " + std::to_string(starts));

  ke_LoginProDataBase::SetDeployment(*engine, LoginDeployment{config.HostPath, config.SecretKey});
  if (!config.SocialSignUpPassword.empty()) {
    FacebookScript::SetDeployment(*engine, config.SocialSignUpPassword);
  }
  if (config.Analytics) sdk::InstallAnalytics(*engine, config.Analytics);
  if (config.Setup) {
    // Setup loads the first scene, whose code may need this engine to be the current one.
    engine::Engine::Scope scope(*engine);
    if (auto installed = config.Setup(*this, *engine); !installed) {
      return MakeError(installed.Err().Code, "cannot start the game of player " +
                                                 std::to_string(config.Index + 1) + ": " +
                                                 installed.ErrorText());
    }
  }
  return Ok();
}

void PlayerSession::Tick() {
  if (!engine) return;
  // After a successful restart inside the script, the frame below already belongs to the new
  // engine.
  script.Tick(*this);
  // A step may have ended the game process and failed to start it again.
  if (!engine) return;
  engine->Step(config.FrameSeconds);
  // Read after every frame, so the last text seen is there when a wait ends.
  static_cast<void>(StatusText());
  Observe();
}

std::string PlayerSession::StatusText() { return engine ? status.Read(*engine, Frames()) : std::string(); }

void PlayerSession::Observe() {
  if (transcript == nullptr || !screen || !engine) return;
  screen->Look(*engine, [this](const std::string& kind, const std::string& text) { Note(kind, text); });
}

// The writer is only borrowed and must outlive its use here; the observer is owned.
void PlayerSession::SetTranscript(TranscriptWriter* writer, std::unique_ptr<ScreenObserver> observer) {
  transcript = writer;
  screen = std::move(observer);
}

void PlayerSession::SetLogWatcher(std::function<void(PlayerSession&, const engine::LogLine&)> watcher) {
  logWatcher = std::move(watcher);
}

void PlayerSession::Note(const std::string& kind, const std::string& text) {
  if (transcript != nullptr) transcript->Add(Frames(), Seconds(), kind, text);
}

}  // namespace rask::play
