#pragma once
// Cutting reply text into parts. Views point into the text they were cut from.

#include <string_view>
#include <vector>

namespace rask::protocol {

// Cuts at every `separator`; empty parts are kept, so n separators give
// n + 1 parts (the empty text gives one empty part).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

}  // namespace rask::protocol
