// Mail composition and the outbox.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "server/mail/Mailer.h"

namespace rask::server {
namespace {

TEST(Mailer, AddressesAndHeadersCannotBeInjected) {
  for (const char* good : {"a@b.org", "first.last+tag@sub.example.co"}) {
    EXPECT_TRUE(IsPlausibleEmail(good)) << good;
  }
  for (const char* bad : {"", "none", "a@", "@b", "a@b@c", "a b@c.org", "a@b.org\r\nBcc: x@y.org",
                          "<a@b.org>", "a@b.org>", "a,b@c.org"}) {
    EXPECT_FALSE(IsPlausibleEmail(bad)) << bad;
  }
  // The body is given with bare line feeds and must come out with CRLF line ends. A line that
  // starts with a dot gets a second one, so "." becomes ".." and ".dot" becomes "..dot", because
  // in SMTP a line holding a single dot ends the message.
  const std::string text = ComposeMail("from@x.org", {"to@x.org", "Hi", "line one\n.\n.dot\nend"});
  EXPECT_NE(text.find("To: <to@x.org>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nline one\r\n..\r\n..dot\r\nend\r\n"), std::string::npos) << text;
}

TEST(Mailer, OutboxWritesOnePrivateFilePerMessage) {
  std::random_device rd;
  const auto folder = std::filesystem::temp_directory_path() / ("rask-outbox-" + std::to_string(rd()));
  OutboxMailer outbox(folder, "no-reply@x.org");
  ASSERT_TRUE(outbox.Send({"p@x.org", "Key", "LS-abc"}));
  // Line breaks in the subject or the recipient make Send refuse the message. The count of one
  // file below also shows that neither refusal leaves a file behind.
  EXPECT_FALSE(outbox.Send({"p@x.org", "Key\r\nBcc: q@x.org", "x"}));
  EXPECT_FALSE(outbox.Send({"p@x.org\n", "Key", "x"}));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    struct stat info {};
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(MakeMailer({"http://relay", "", "", "a@b.org", folder}));
  EXPECT_FALSE(MakeMailer({"", "", "", "not an address", folder}));
}

}  // namespace
}  // namespace rask::server
