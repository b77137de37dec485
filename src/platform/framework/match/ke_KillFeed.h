#pragma once
// The framework's kill feed as far as this game reads it: every kill passes
// through Add, which keeps the name of whoever last killed the local player.
// That name lives for the whole game process (Of(engine)), across matches.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/framework/match/KillFeed.h"

namespace rask {

class ke_KillFeed {
 public:
  static ke_KillFeed& Of(engine::Engine& engine) { return engine.Statics<ke_KillFeed>(); }

  // Shows the kill; killedLocal tells that the local player was the victim.
  // Raises the event hub's kill event.
  void Add(const KillFeed& line, bool killedLocal);
  // Empty until the local player was first killed.
  const std::string& LastLocalKiller() const { return lastLocalKiller; }
  const std::vector<KillFeed>& Lines() const { return lines; }

 private:
  std::vector<KillFeed> lines;
  std::string lastLocalKiller;
};

}  // namespace rask
