#pragma once
// `rask play --report FILE.html`: the run on one page that needs nothing
// else (no script, no file beside it, no network): the outcome, the flows
// table, the requests per script with a latency chart drawn as inline SVG,
// the errors by kind, and the transcript of player 1.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/rask/play/Transcript.h"

namespace rask::play {

// From the summary as --json writes it, so that both show the same numbers.
std::string HtmlReport(const nlohmann::json& summary, const std::vector<TranscriptEntry>& transcript);

}  // namespace rask::play
