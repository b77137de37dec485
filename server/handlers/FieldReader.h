#pragma once
// Reading and checking the fields of a request. Every text that the server
// stores and later sends back inside a "|"- or line-separated reply must not
// hold "|", line breaks, other control characters or invalid UTF-8; names
// additionally must not hold the separators of the friend list ("/") or of
// the remembered sign-in (":"). Checking here, once, keeps reply lines
// unforgeable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/FormEncoding.h"
#include "platform/common/Result.h"

namespace rask::server {

// Longest accepted values, in bytes.
namespace limit {
inline constexpr std::size_t Name = 32;
inline constexpr std::size_t Nick = 32;
inline constexpr std::size_t Password = 128;
inline constexpr std::size_t Email = 254;
inline constexpr std::size_t Hash = 64;
inline constexpr std::size_t Number = 16;
inline constexpr std::size_t Reason = 200;
inline constexpr std::size_t TicketTitle = 100;
inline constexpr std::size_t TicketContent = 2000;
inline constexpr std::size_t ValueKey = 64;
inline constexpr std::size_t Value = 16 * 1024;
inline constexpr std::size_t PurchasesLine = 8 * 1024;
inline constexpr std::size_t Receipt = 8 * 1024;
inline constexpr std::size_t ClanName = 32;
inline constexpr std::size_t ClanDescription = 200;
inline constexpr std::size_t FriendList = 4 * 1024;
inline constexpr std::size_t ResetKey = 64;
inline constexpr std::size_t SocialToken = 2048;
}  // namespace limit

class FieldReader {
 public:
  explicit FieldReader(const net::FormFields& formFields) : fields(formFields) {}

  // The field's value (the last one when repeated). Fails (Invalid, with a
  // text naming the field) when absent or longer than maxBytes.
  Result<std::string> Text(std::string_view name, std::size_t maxBytes) const;
  // As Text, but an absent field gives `fallback`.
  Result<std::string> TextOr(std::string_view name, std::size_t maxBytes, std::string_view fallback) const;
  // A 32-bit decimal integer; fails when absent or not such a number.
  Result<std::int32_t> Int(std::string_view name) const;
  // As Int, but an absent field gives `fallback`.
  Result<std::int32_t> IntOr(std::string_view name, std::int32_t fallback) const;
  bool Has(std::string_view name) const;

 private:
  const net::FormFields& fields;
};

// Valid UTF-8 without NUL: any text the store can keep, for values that
// never travel back inside a reply line.
bool IsUtf8WithoutNul(std::string_view text);
// Valid UTF-8 without "|", NUL, line breaks or other control characters.
bool IsStorableText(std::string_view text);
// A user or clan name: 1..maxBytes, storable, no "/" or ":", no space at
// either end. The failure names `what`.
Status CheckName(std::string_view text, std::string_view what, std::size_t maxBytes);
// A nick name or other shown text: 1..maxBytes and storable.
Status CheckShownText(std::string_view text, std::string_view what, std::size_t maxBytes);

}  // namespace rask::server
