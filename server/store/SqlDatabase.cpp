/*
 * Turns raw cells into typed values and screens text parameters before a backend sends them.
 * Reading is lenient: NULL, a missing column or a malformed number yields an empty string or 0.
 * Writing is strict: RefuseUnstorable stops at the first text that has a NUL or fails IsUtf8 and
 * returns an Invalid error; numbers and nulls pass unchecked.
 */
#include "server/store/SqlDatabase.h"

#include <charconv>
#include <cstdint>

namespace rask::server::sql {

std::string Row::Text(std::size_t column) const {
  if (IsNull(column)) return {};
  return *Cells[column];
}

std::int64_t Row::Int(std::size_t column) const {
  if (IsNull(column)) return 0;
  const std::string& text = *Cells[column];
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole cell must parse: "12ab" or a number beyond 64 bits gives 0, not a partial value.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

namespace {

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // 0xc0 and 0xc1 could only begin overlong forms, so they fall through to the refusal.
    if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
      point = c & 0x1fU;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
      point = c & 0x0fU;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
      point = c & 0x07U;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // cut short
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0U) != 0x80U) return false;
      // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
      point = (point << 6U) | (next & 0x3fU);
    }
    if ((extra == 2 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff))) ||
        (extra == 3 && (point < 0x10000 || point > 0x10ffff))) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

Status RefuseUnstorable(std::initializer_list<Value> params) {
  for (const Value& value : params) {
    const auto* text = std::get_if<std::string_view>(&value);
    if (text == nullptr) continue;
    if (text->find('\0') != std::string_view::npos) {
      return MakeError(ErrorCode::Invalid, "text with a NUL character cannot be stored");
    }
    if (!IsUtf8(*text)) return MakeError(ErrorCode::Invalid, "text that is not UTF-8 cannot be stored");
  }
  return Ok();
}

}  // namespace rask::server::sql
