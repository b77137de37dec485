#pragma once
// The transcript of one player: what it saw (scenes, panels, status lines,
// labels), what it did and how its flows ended, in order, each with the
// player's frame number and game time. Kept in memory and, when a file is
// given, written line by line as it happens so an aborted run keeps what it
// had. Nothing typed into a password field is ever recorded.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/common/Result.h"

namespace rask::engine {
class Engine;
class GameObject;
}  // namespace rask::engine

namespace rask::play {

struct TranscriptEntry {
  std::int64_t Frame = 0;  // frames the player has run, over all its game starts
  double Seconds = 0.0;    // game time of the player, over all its game starts
  std::string Kind;        // "start", "scene", "panel", "status", "label", "action", "flow", "log"
  std::string Text;
};

class TranscriptWriter {
 public:
  // Opens (truncates) the file; an empty path keeps the transcript in memory only.
  Status Open(const std::string& path);
  void Add(std::int64_t frame, double seconds, std::string kind, std::string text);
  const std::vector<TranscriptEntry>& Entries() const { return entries; }
  // "[frame 42 | 1.40 s] status  Sign In success!"
  static std::string Format(const TranscriptEntry& entry);
  void Flush();

 private:
  std::vector<TranscriptEntry> entries;
  std::ofstream file;
};

// Watches one engine between frames and reports what changed on screen since
// the last look: the active scene, panels shown or hidden (the objects named
// as panels, children of an object called "Panels", and objects whose name
// ends in "Panel" or "UI"), and the text of visible labels (the status line
// under its own kind).
class ScreenObserver {
 public:
  // Object paths (as Engine::Find takes them) of the status line and of
  // further objects that count as panels (notices, overlays).
  explicit ScreenObserver(std::vector<std::string> statusLinePaths = {},
                          std::vector<std::string> panelPaths = {})
      : statusPaths(std::move(statusLinePaths)), extraPanels(std::move(panelPaths)) {}

  using Report = std::function<void(const std::string& kind, const std::string& text)>;
  void Look(engine::Engine& engine, const Report& report);
  // Forgets what was seen (a new game process starts with a blank screen).
  void Reset();

 private:
  bool IsPanel(const engine::GameObject& object, const std::string& path) const;

  std::vector<std::string> statusPaths;
  std::vector<std::string> extraPanels;
  std::string scene;
  std::map<std::string, bool> panels;
  std::map<std::string, std::string> labels;
};

// "Canvas/LoginPanel/UserName" for an object, from its root.
std::string ObjectPath(const engine::GameObject& object);

}  // namespace rask::play
