/*
 * Registers a player by posting the registration form to its script, then looks the account up in
 * the store to get its id, because the reply says no more than "success".
 */
#include "HandlerFixture.h"

#include "protocol/Requests.h"

namespace rask::server::test {

std::int32_t HandlerFixture::Register(const std::string& name, const std::string& password,
                                      const std::string& email) {
  // The derived nick is relied on by tests: registering "pia" gives "piaNick".
  const std::string nick = name + "Nick";
  protocol::RegistrationData data;
  data.UserName = name;
  data.NickName = nick;
  data.Password = password;
  data.Email = email;
  data.EmailVerification = 1;
  const auto reply = Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret));
  EXPECT_EQ(reply.Body, "success") << name;
  return MustFind(name).Id;
}

}  // namespace rask::server::test
