#pragma once
// When the demo's loop runs its next tick (one frame of every player). Game
// time advances a fixed frame per tick; the pacer keeps it near real time:
// with nothing in flight it sleeps until the tick is due, while HTTP requests
// are in flight it only waits in short slices (the loop polls the client in
// between) and ticks as soon as a reply has arrived, running ahead of real
// time by at most maxLead. A loop that falls behind does not catch up in a
// burst: game time then runs slower than real time.

#include <limits>

namespace rask::play {

class Pacer {
 public:
  // Longest wait between two polls of the client while requests are in flight.
  static constexpr double PollSlice = 0.0005;

  // sleepWhenIdle false: with nothing in flight, tick at once (as fast as
  // possible); game time is then free to run ahead.
  Pacer(double frameSeconds, double maxLeadSeconds, bool sleepWhenIdle)
      : frame(frameSeconds), maxLead(maxLeadSeconds), sleepIdle(sleepWhenIdle) {}

  // Seconds to wait before the next tick; 0: tick now. `now` in seconds on a
  // monotonic clock; replyArrived: a request finished since the last tick.
  double WaitBeforeTick(double now, bool httpInFlight, bool replyArrived);
  // Records that a tick ran at `now`.
  void Ticked(double now);

  static constexpr double Unlimited = std::numeric_limits<double>::infinity();

 private:
  double frame;
  double maxLead;
  bool sleepIdle;
  double due = -1.0;
};

}  // namespace rask::play
