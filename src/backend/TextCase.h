#pragma once
// Case folding for name tests (internal to backend).

#include <string>
#include <string_view>

namespace rask {

// Lower-cases ASCII letters and the Latin-1 capitals (U+00C0-U+00DE except
// U+00D7) of UTF-8 text; other characters are kept as they are.
std::string ToLowerText(std::string_view text);

}  // namespace rask
