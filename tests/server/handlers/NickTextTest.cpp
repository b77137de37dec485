// Nicks that hide, reorder or break text are refused, and look-alikes are
// one nick: through the scripts, and for nicks stored before the comparison.

#include "HandlerFixture.h"
#include "protocol/Requests.h"
#include "server/handlers/NickText.h"

namespace rask::server::test {
namespace {

TEST(NickText, RefusesInvisibleDirectionAndLineCharacters) {
  for (const char* nick : {"ad\u202Enimda", "a\u200Bb", "\uFEFFbom", "two\u2028lines", "x\u2066y\u2069",
                           "\u200Fright", "zw\u200Dj", "next\u0085line"}) {
    EXPECT_FALSE(CheckNickCharacters(nick, "the nick")) << nick;
  }
  // Accents, other scripts and inner spaces must pass. The last nick runs right to left through
  // its own letters, without any control character.
  for (const char* nick : {"alice", "Ünïcødé", "日本の名前", "Dark Knight", "حسن"}) {
    EXPECT_TRUE(CheckNickCharacters(nick, "the nick")) << nick;
  }
}

TEST(NickText, LookAlikesShareTheirSkeleton) {
  const std::string alice = NickSkeleton("alice");
  EXPECT_EQ(NickSkeleton("Alice"), alice);
  EXPECT_EQ(NickSkeleton("\u0430lice"), alice) << "Cyrillic a";
  EXPECT_EQ(NickSkeleton("ALICE"), alice);
  // Close but different nicks must keep different skeletons, or players would be refused free
  // nicks.
  EXPECT_NE(NickSkeleton("alicia"), alice);
  EXPECT_NE(NickSkeleton("bob"), alice);
}

class NickScripts : public HandlerFixture {
 protected:
  // Returns the raw reply so that refusals can be checked, where Register expects success and
  // makes up the nick itself.
  std::string RegisterNick(const std::string& name, const std::string& nick) {
    protocol::RegistrationData data;
    data.UserName = name;
    data.NickName = nick;
    data.Password = "pw";
    data.EmailVerification = 1;
    return Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body;
  }
};

TEST_F(NickScripts, LookAlikesOfATakenNickAreRefusedAsTaken) {
  ASSERT_EQ(RegisterNick("a1", "alice"), "success");
  // The user name a2 is new, so the code 3 can come from the nick alone.
  EXPECT_EQ(RegisterNick("a2", "Alice"), "3");
  EXPECT_EQ(RegisterNick("a3", "\u0430lice"), "3");
  EXPECT_NE(RegisterNick("a4", "ali\u200Bce").find("Invalid nick name"), std::string::npos);
  ASSERT_EQ(RegisterNick("b1", "bob"), "success");
  EXPECT_EQ(Post("ke_DataBase", protocol::NickChangeForm("b1", "ALICE", Secret)).Body, "3");
  EXPECT_NE(Post("ke_DataBase", protocol::NickChangeForm("b1", "b\u202Eob", Secret)).Body.find("Invalid"),
            std::string::npos);
  // Neither refused change may have touched the stored nick.
  EXPECT_EQ(MustFind("b1").Nick, "bob");
  EXPECT_EQ(Post("ke_DataBase", protocol::NickChangeForm("a1", "Alice", Secret)).Body, "successcn")
      << "the holder may change its own letter case";
}

// Nicks stored before look-alikes were compared get their key when the
// server opens the store.
TEST_F(NickScripts, NicksStoredBeforeAreComparedToo) {
  // Everything that works on the store is dropped before the store itself, so that the same
  // database file can be opened again below.
  router.reset();
  services.reset();
  server.limiter.reset();
  store.reset();
  const std::string url = "sqlite:" + (folder / "rask.db").string();
  {
    // Opened without a NickKey, this store writes the account as one from before the comparison.
    // The block closes it before the file is reopened.
    auto plain = MakeStore(url);
    ASSERT_TRUE(plain) << plain.ErrorText();
    NewAccount old;
    old.Name = "veteran";
    old.Nick = "Oldie";
    old.PasswordHash = "x";
    ASSERT_TRUE(plain.Value()->CreateAccount(old));
  }
  StoreOptions options;
  options.NickKey = &NickSkeleton;
  auto reopened = MakeStore(url, options);
  ASSERT_TRUE(reopened) << reopened.ErrorText();
  store = std::move(reopened).Value();
  // The old limiter was built on the closed store, so a new one has to be in place before Rebuild
  // wires the parts together.
  server.limiter = std::make_unique<SignInLimiter>(*store, server.config.Limits);
  Rebuild();
  // OLDIE matches the stored Oldie only if opening the store gave the old row its key.
  EXPECT_EQ(RegisterNick("newbie", "OLDIE"), "3");
}

}  // namespace
}  // namespace rask::server::test
