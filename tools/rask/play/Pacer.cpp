#include "tools/rask/play/Pacer.h"

#include <algorithm>

namespace rask::play {

double Pacer::WaitBeforeTick(double now, bool httpInFlight, bool replyArrived) {
  if (due < 0.0 || now >= due) return 0.0;
  const double ahead = due - now;
  if (!httpInFlight) return sleepIdle ? ahead : 0.0;
  if (replyArrived && ahead <= maxLead) return 0.0;
  return std::min(PollSlice, ahead);
}

void Pacer::Ticked(double now) {
  // Behind by more than a few frames: start the schedule again from now.
  if (due < 0.0 || now - due > 4.0 * frame) due = now;
  due += frame;
}

}  // namespace rask::play
