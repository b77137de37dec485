/*
 * Cuts reply text into views without copying it, and makes cleaned copies of text bound for one
 * part of a line.
 */
#include "protocol/Split.h"

namespace rask::protocol {

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    // After a trailing separator, start equals the text's size, which substr still accepts: "a|"
    // gives "a" and "".
    start = end + 1;
  }
}

std::string LineSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (c == '|' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return safe;
}

}  // namespace rask::protocol
