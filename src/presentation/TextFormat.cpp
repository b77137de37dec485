/*
 * Builds the result in a single left-to-right scan, copying plain characters and swapping in
 * arguments.
 */
#include "presentation/TextFormat.h"

#include <cstddef>

namespace rask {

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // The length test keeps the look-ahead inside the text, so a brace among the last two
    // characters is simply copied.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
        text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '0');
      if (index < args.size()) {
        out += *(args.begin() + index);
        i += 3;
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace rask
