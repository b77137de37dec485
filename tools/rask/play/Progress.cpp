/*
 * Shows a run's progress on a stream, as a bar redrawn in place on a terminal or as separate lines
 * elsewhere. Updates may come at any rate, since writes are throttled by the caller's clock; a
 * final call writes the closing state.
 */
#include "tools/rask/play/Progress.h"

#include <algorithm>

namespace rask::play {

namespace {

constexpr int BarWidth = 30;
// A redraw of the bar costs a write; ten a second look smooth.
constexpr double BarInterval = 0.1;
constexpr double LineInterval = 1.0;

// Without flows the share of finished players counts, and a run without players is complete.
double Fraction(const ProgressState& state) {
  if (state.FlowsTotal == 0)
    return state.Players == 0 ? 1.0 : static_cast<double>(state.PlayersDone) / state.Players;
  return std::min(1.0, static_cast<double>(state.FlowsDone) / static_cast<double>(state.FlowsTotal));
}

}  // namespace

std::string ProgressReporter::Render(const ProgressState& state, double elapsed, bool bar) {
  const double fraction = Fraction(state);
  char counts[160];
  std::snprintf(counts, sizeof counts,
                "%3d%%  players %d/%d  flows %zu/%zu  requests %zu  errors %zu  %.0f s",
                static_cast<int>(fraction * 100.0), state.PlayersDone, state.Players, state.FlowsDone,
                state.FlowsTotal, state.Requests, state.Errors, elapsed);
  if (!bar) return std::string("rask play: ") + counts;
  // At 0.75 this gives 22 marks and 8 dots. The fraction must stay within 0 and 1, or a negative
  // count would turn into a huge size.
  const int filled = static_cast<int>(fraction * BarWidth);
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(BarWidth - filled), '.');
  return line + "] " + counts;
}

void ProgressReporter::Update(const ProgressState& state, double now) {
  if (started < 0.0) started = now;
  // Lets a line out before its second is up when a new tenth is reached, such as 0.29 to 0.31.
  const int tenth = static_cast<int>(Fraction(state) * 10.0);
  if (tty) {
    if (lastWritten >= 0.0 && now - lastWritten < BarInterval) return;
    // "\r" and clear-to-end-of-line redraw the bar in place.
    std::fprintf(stream, "\r%s\x1b[K", Render(state, now - started, true).c_str());
  } else {
    const bool due = lastWritten < 0.0 || now - lastWritten >= LineInterval || tenth > lastTenth;
    if (!due) return;
    std::fprintf(stream, "%s\n", Render(state, now - started, false).c_str());
    // Rendered with zero elapsed time so that Finish compares the counts alone.
    lastLine = Render(state, 0.0, false);
  }
  std::fflush(stream);
  lastWritten = now;
  lastTenth = tenth;
}

// Ignores the intervals, so the end state is not lost to throttling.
void ProgressReporter::Finish(const ProgressState& state, double now) {
  if (started < 0.0) started = now;
  if (tty) {
    std::fprintf(stream, "\r%s\x1b[K\n", Render(state, now - started, true).c_str());
  } else if (Render(state, 0.0, false) != lastLine) {
    // A line with the same counts was the last one written: no repeat.
    std::fprintf(stream, "%s\n", Render(state, now - started, false).c_str());
  }
  std::fflush(stream);
}

}  // namespace rask::play
