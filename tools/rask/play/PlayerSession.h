#pragma once
// One scripted player: a game process (an Engine) with its own stored
// settings, device identity and script. The session can end the game process
// and start it again on the same stored settings, as a player quitting and
// coming back does. Sessions are stepped side by side on one thread; each
// Tick runs the script between frames, then one frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/common/Result.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tools/rask/play/PlayerScript.h"
#include "tools/rask/play/StatusLine.h"

namespace rask::play {

class PlayMetrics;
class TranscriptWriter;
class ScreenObserver;

class PlayerSession;

// Installs the game into a new engine (registers its scenes, loads the first,
// installs the player's device services). Called at every start of the game
// process, after the deployment values are set.
using GameSetup = std::function<Status(PlayerSession&, engine::Engine&)>;

// The account a player uses; the password is never logged or recorded.
struct PlayerAccount {
  std::string UserName;
  std::string NickName;
  std::string NewNickName;  // for the nick change
  std::string Password;
  std::string NewPassword;  // for the password change
  std::string Email;
};

struct SessionConfig {
  int Index = 0;  // 0 is "player 1"
  // The SQLite file of the stored settings; empty: an in-memory store, which
  // a restart does not keep.
  std::string SettingsFile;
  std::string ContentFolder = "content";
  std::string ProductName = "RASK";
  std::shared_ptr<net::HttpClient> Http;
  std::string HostPath;              // the server's scripts
  std::string SecretKey;             // never logged
  std::string SocialSignUpPassword;  // never logged
  engine::DeviceInfo Device;
  // Installed in every game start; null: the game's own in-memory service.
  std::shared_ptr<sdk::AnalyticsSdk> Analytics;
  GameSetup Setup;
  std::size_t LogCapacity = 200;
  float FrameSeconds = 1.0F / 30.0F;
  std::uint64_t Seed = 1;
  PlayerAccount Account;
  // The game's status line, for waits that end on a refusal or time out.
  StatusLineWatch StatusLine;
};

class PlayerSession {
 public:
  PlayerSession(SessionConfig config, PlayerScript script, PlayMetrics& metrics);
  ~PlayerSession();
  PlayerSession(const PlayerSession&) = delete;
  PlayerSession& operator=(const PlayerSession&) = delete;

  // Starts the game process the first time. Fails when the stored settings
  // cannot be opened or the game cannot be installed.
  Status Start();
  // Ends the game process (its engine and everything in it) and starts it
  // again on the same stored settings.
  Status Restart();
  // Ends the game process for good (the player has finished).
  void Quit();
  // Runs the script between frames, then one frame of FrameSeconds.
  void Tick();
  bool Finished() const { return script.Finished(); }
  bool Succeeded() const { return script.Succeeded(); }
  // Ends the script (e.g. the run is being stopped): the running flow fails.
  void Abort(const std::string& why) { script.Abort(*this, why); }

  engine::Engine& Engine() { return *engine; }
  bool IsRunning() const { return engine != nullptr; }
  const SessionConfig& Config() const { return config; }
  const PlayerAccount& Account() const { return config.Account; }
  int Index() const { return config.Index; }
  // Game processes started so far (1 after Start).
  int Starts() const { return starts; }
  // Frames and seconds over all game starts: the player's clock.
  std::int64_t Frames() const;
  double Seconds() const;
  // The player's own random numbers, from the run's seed and its index.
  std::mt19937_64& Random() { return random; }
  PlayMetrics& Metrics() { return metrics; }
  const PlayerScript& Script() const { return script; }

  // What the game's status line says now; empty when none shows.
  std::string StatusText();
  // The last text the player saw on it, over all game starts.
  const std::string& LastStatus() const { return status.LastSeen(); }
  bool HasStatusLine() const { return status.Watched(); }
  // True for a status-line text that says the server refused a request.
  bool IsRefusal(const std::string& statusText) const { return status.IsRefusal(statusText); }

  // Player 1's transcript: what it saw and did.
  void SetTranscript(TranscriptWriter* writer, std::unique_ptr<ScreenObserver> observer);
  // Called for every log line of every game start (diagnosis of bad input).
  void SetLogWatcher(std::function<void(PlayerSession&, const engine::LogLine&)> watcher);
  // Adds a transcript entry when this player keeps one.
  void Note(const std::string& kind, const std::string& text);
  bool HasTranscript() const { return transcript != nullptr; }

 private:
  Status Boot();
  void Observe();

  SessionConfig config;
  PlayerScript script;
  PlayMetrics& metrics;
  std::unique_ptr<engine::Engine> engine;
  int starts = 0;
  std::int64_t framesBefore = 0;
  double secondsBefore = 0.0;
  std::mt19937_64 random;
  StatusLine status;
  TranscriptWriter* transcript = nullptr;
  std::unique_ptr<ScreenObserver> screen;
  std::function<void(PlayerSession&, const engine::LogLine&)> logWatcher;
};

}  // namespace rask::play
