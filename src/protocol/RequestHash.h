#pragma once
// The request hash: every authenticated request carries a "hash" field, the
// lower-case hexadecimal MD5 of a request-specific subject followed directly
// by the shared secret key. The subject of each request is named here once so
// that the client computes and the server checks the same text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rask::protocol {

// MD5 of the 7-bit ASCII of the text's UTF-16 form (every UTF-16 unit
// outside ASCII counts as one "?", so a character beyond U+FFFF counts as
// "??"), as 32 upper-case hexadecimal digits.
std::string Md5Sum(std::string_view text);

// Lower-case Md5Sum of subject + secret: the value of a "hash" field.
std::string RequestHash(std::string_view subject, std::string_view secret);

// Compares a received hash with the expected one in time that does not depend
// on where they differ. Letter case matters (hashes are sent lower-case).
bool HashEquals(std::string_view expected, std::string_view received);

// RequestHash(subject, secret) compared in constant time with `received`.
bool VerifyRequestHash(std::string_view subject, std::string_view secret, std::string_view received);

// Alphabet of generated reset keys, exactly as the game has always used it:
// 62 characters, no "i", "j" or "k", and "o", "u", "w" twice.
inline constexpr std::string_view KeyAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghlmnopqrustowuvwxyz";
// A reset key is this prefix followed by 8 characters of KeyAlphabet.
inline constexpr std::string_view ResetKeyPrefix = "LS-";
inline constexpr int ResetKeyLength = 8;

// Hash subjects, one per request kind.
namespace subject {
// Registration: user name then password.
std::string Registration(std::string_view userName, std::string_view password);
// Reset key request (step 1): the e-mail address.
std::string ResetKeyRequest(std::string_view email);
// Password reset (step 2): the user name.
std::string PasswordReset(std::string_view userName);
// Password change: the decimal user ID.
std::string PasswordChange(std::int32_t userId);
// DataBase "typ" 1, 3 and 4: the login name.
std::string ProgressSave(std::string_view loginName);
std::string PlayTime(std::string_view loginName);
std::string NickChange(std::string_view loginName);
// DataBase "typ" 6: the decimal user ID.
std::string CoinsSet(std::int32_t userId);
// The basic hash (DataBase "typ" 7 and 8): the signed-in user's decimal ID,
// or "1" when the client has no data store.
std::string Basic(std::optional<std::int32_t> userId);
// Ban of a user: the login name.
std::string BanUser(std::string_view loginName);
// Clans "type" 99 (and the framework's clan requests): empty, so the hash
// is the MD5 of the secret alone.
std::string ClanScore();
// Support tickets ("type" 1, 2, 5): the nick name.
std::string Support(std::string_view nickName);
// Shop purchase: the login name.
std::string ShopPurchase(std::string_view loginName);
}  // namespace subject

}  // namespace rask::protocol
