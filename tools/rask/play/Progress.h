#pragma once
// Progress while a run goes: on a terminal a bar redrawn in place, otherwise
// plain lines, at most one a second or one per tenth of the way.

#include <cstdio>
#include <string>

namespace rask::play {

struct ProgressState {
  int Players = 0;
  int PlayersDone = 0;
  std::size_t FlowsDone = 0;
  std::size_t FlowsTotal = 0;
  std::size_t Requests = 0;
  std::size_t Errors = 0;
};

class ProgressReporter {
 public:
  // interactive: redraw a bar on the same line (stderr is a terminal).
  ProgressReporter(std::FILE* out, bool interactive) : stream(out), tty(interactive) {}

  // Called often; writes only when it is time to. `now` in seconds.
  void Update(const ProgressState& state, double now);
  // The last line (a full bar, or a final plain line), with a line end.
  void Finish(const ProgressState& state, double now);
  // The bar or line for a state (without line end).
  static std::string Render(const ProgressState& state, double elapsed, bool bar);

 private:
  std::FILE* stream;
  bool tty;
  double started = -1.0;
  double lastWritten = -1.0;
  int lastTenth = -1;
  std::string lastLine;  // the counts last written, without the time
};

}  // namespace rask::play
