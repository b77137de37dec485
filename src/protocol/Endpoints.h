#pragma once
// Where the game's web server answers: the default name of each script by
// endpoint number (Login 0 ... Shop 13; the deployment may rename them), and
// the user-limit script, which lives at a fixed path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rask::protocol {

// The scripts by endpoint number, as the client's settings and the server's
// router both count them.
enum class Script : std::int32_t {
  Login = 0,
  Register = 1,
  DataBase = 2,
  Ranking = 3,
  Init = 4,
  BanList = 5,
  Ban = 6,
  ResetPassword = 7,
  ChangePassword = 8,
  RequestUser = 9,
  Support = 10,
  Creator = 11,
  Clans = 12,
  Shop = 13,
};
inline constexpr std::size_t ScriptCount = 14;

inline constexpr std::array<std::string_view, ScriptCount> DefaultScriptNames = {"ke_Login",
                                                                                 "ke_RegisterWithEmail",
                                                                                 "ke_DataBase",
                                                                                 "ke_Ranking",
                                                                                 "ke_Init",
                                                                                 "ke_BanList",
                                                                                 "ke_Ban",
                                                                                 "ke_ResetPassword",
                                                                                 "ke_ChangePassword",
                                                                                 "ke_RequestUser",
                                                                                 "ke_Support",
                                                                                 "ke_DatabaseCreator",
                                                                                 "ke_Clan",
                                                                                 "ke_Shop"};

constexpr std::string_view DefaultScriptName(Script script) {
  return DefaultScriptNames[static_cast<std::size_t>(script)];
}

inline constexpr std::string_view UserLimitPath = "/php/custom_UserLimit.php";

}  // namespace rask::protocol
