#pragma once
// Upper-casing of UTF-8 text for labels that show names in capitals. Covers
// the letters the game's names use beyond ASCII: Latin-1, Latin Extended-A,
// Greek and Cyrillic. Characters without a single upper-case letter (such as
// "ß") and bytes that are not valid UTF-8 are kept as they are.

#include <string>
#include <string_view>

namespace rask::engine::ui {

std::string ToUpperText(std::string_view text);

}  // namespace rask::engine::ui
