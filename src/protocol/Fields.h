#pragma once
// Names of the form fields and the request-kind values that the server
// scripts dispatch on. Builders in Requests.h use these; the server reads
// incoming forms with the same names.

#include <cstdint>
#include <string_view>

namespace rask::protocol {

namespace field {
inline constexpr std::string_view Hash = "hash";
inline constexpr std::string_view Name = "name";
inline constexpr std::string_view Nick = "nick";
inline constexpr std::string_view Password = "password";
inline constexpr std::string_view NewPassword = "newpassword";
inline constexpr std::string_view Kills = "kills";
inline constexpr std::string_view Deaths = "deaths";
inline constexpr std::string_view Score = "score";
inline constexpr std::string_view Coins = "coins";
// DataBase "typ" 6: coins to add (negative to spend), after the other fields.
inline constexpr std::string_view CoinChange = "change";
inline constexpr std::string_view Email = "email";
inline constexpr std::string_view MultiEmail = "multiemail";
inline constexpr std::string_view EmailVerification = "emailVerification";
inline constexpr std::string_view UserIp = "uIP";
// The Facebook access token of the social sign-in, after the other fields of
// its sign-in and registration forms.
inline constexpr std::string_view SocialToken = "fbToken";
inline constexpr std::string_view Key = "key";
inline constexpr std::string_view Step = "step";
inline constexpr std::string_view Id = "id";
inline constexpr std::string_view Typ = "typ";    // DataBase, BanList, RequestUser
inline constexpr std::string_view Type = "type";  // Ban, Clans, Support
inline constexpr std::string_view PlayTime = "playTime";
inline constexpr std::string_view Data = "data";
inline constexpr std::string_view Reason = "reason";
inline constexpr std::string_view MyIp = "myIP";
inline constexpr std::string_view BannedBy = "mBy";
inline constexpr std::string_view ClanId = "clanID";
inline constexpr std::string_view Settings = "settings";
inline constexpr std::string_view Title = "title";
inline constexpr std::string_view Content = "content";
inline constexpr std::string_view Line = "line";
}  // namespace field

// Values of "typ" for the DataBase script.
enum class DataBaseTyp : std::int32_t {
  Progress = 1,
  PlayTime = 3,
  NickChange = 4,
  FriendList = 5,  // sent by the framework's friend windows
  CoinsSet = 6,
  CoinPurchase = 7,
  SaveValue = 8,
};

// Values of "typ" for the BanList and RequestUser scripts.
enum class BanListTyp : std::int32_t {
  List = 0,       // start-up list of every ban
  CheckUser = 1,  // BanList: is this user banned?
  RequestUser = 2,
};

// Values of "step" for the ResetPassword script.
enum class ResetStep : std::int32_t {
  RequestKey = 1,
  Reset = 2,
};

// Values of "type" for the Support script.
enum class SupportType : std::int32_t {
  Submit = 1,
  Check = 2,
  Close = 5,
};

// "type" of the Ban script, and the only "mBy" the client sends.
inline constexpr std::int32_t BanTypeBanUser = 1;
inline constexpr std::string_view BannedByAdmin = "Admin";
// "type" of the clan-score request to the Clans script.
inline constexpr std::int32_t ClanTypeScore = 99;
// Sent as "email" when the player left the address empty.
inline constexpr std::string_view NoEmail = "none";
// The key under which the user metadata is saved (DataBase "typ" 8).
inline constexpr std::string_view MetaDataKey = "meta";

}  // namespace rask::protocol
