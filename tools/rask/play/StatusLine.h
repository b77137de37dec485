#pragma once
// The game's status line as a player reads it between frames: the text it
// shows now, the last text it showed (kept across scenes and game starts, so
// a wait that times out can say what the player last read), and whether a
// text is a server's refusal in the game's words. The label is looked up once
// and kept; when it goes (its scene was left) it is looked for in the next
// scene, and while there is none, only every few frames, so watching costs a
// player next to nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Text.h"

namespace rask::engine {
class Engine;
}  // namespace rask::engine

namespace rask::play {

struct StatusLineWatch {
  // Object paths of the status line (as Engine::Find takes them); none: the
  // game has no status line to watch.
  std::vector<std::string> Paths;
  // True for a text the game shows when the server refused what the player
  // asked for; unset: no text is.
  std::function<bool(const std::string&)> IsRefusal;
};

class StatusLine {
 public:
  // Frames between two look-ups while no status line shows.
  static constexpr std::int64_t LookupEvery = 15;

  StatusLine() = default;
  explicit StatusLine(StatusLineWatch watched) : watch(std::move(watched)) {}

  bool Watched() const { return !watch.Paths.empty(); }
  // The text the status line shows now in engine (frame: the player's frame
  // count, which paces the look-ups); empty when none shows.
  std::string Read(engine::Engine& engine, std::int64_t frame);
  // The last text it showed; empty when it never showed one.
  const std::string& LastSeen() const { return lastSeen; }
  bool IsRefusal(const std::string& text) const;
  // A new game process: its labels are new.
  void Forget();

 private:
  StatusLineWatch watch;
  engine::Ref<engine::ui::Text> label;
  bool hadLabel = false;
  engine::Scene lookedUpIn;
  std::int64_t lookedUpAt = -LookupEvery;
  std::string lastSeen;
};

}  // namespace rask::play
