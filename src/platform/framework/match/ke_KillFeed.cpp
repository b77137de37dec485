#include "platform/framework/match/ke_KillFeed.h"

#include "platform/framework/match/ke_EventHub.h"

namespace rask {

void ke_KillFeed::Add(const KillFeed& line, bool killedLocal) {
  // A feed shows a handful of lines; a long match must not grow it for ever.
  static constexpr std::size_t Shown = 8;
  lines.push_back(line);
  if (lines.size() > Shown) lines.erase(lines.begin());
  if (killedLocal) lastLocalKiller = line.Killer;
  ke_EventHub::Of(engine::Engine::Current()).OnKill.Invoke(line);
}

}  // namespace rask
