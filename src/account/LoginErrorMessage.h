#pragma once
// What the player reads when an account script refuses: the message of its
// numeric error code ("Password is incorrect!"), "Error code not define: "
// and the reply for any other number, "Unknown error: " and the reply for a
// reply that is not a number. The login scene's status line and the profile
// window's message line show the same words.

#include <string>

namespace rask {

std::string LoginErrorMessage(const std::string& reply);

}  // namespace rask
