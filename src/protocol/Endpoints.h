#pragma once
// Where the game's web server answers: the default name of each script by
// endpoint number (Login 0 ... Shop 13; the deployment may rename them), and
// the user-limit script, which lives at a fixed path.

#include <array>
#include <string_view>

namespace rask::protocol {

inline constexpr std::array<std::string_view, 14> DefaultScriptNames = {"ke_Login",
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

inline constexpr std::string_view UserLimitPath = "/php/custom_UserLimit.php";

}  // namespace rask::protocol
