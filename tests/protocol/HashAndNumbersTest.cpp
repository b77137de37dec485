/*
 * Pins down how numbers from text are read and how request hashes are built, since a hash matches
 * only if both sides form the same bytes. The tests go from the parts to the whole: integer
 * parsing, the MD5 sum with its folding of non-ASCII text, the hash over subject and secret, the
 * comparison of hashes, and the subject chosen for each request. The expected values are fixed
 * literals, so a change in any of these steps shows up here.
 */
#include <gtest/gtest.h>

#include <set>

#include "protocol/Numbers.h"
#include "protocol/RequestHash.h"

namespace rask::protocol {
namespace {

TEST(ParseInt32, AcceptsDecimalWithSpaceAndSign) {
  struct Case {
    const char* Text;
    std::optional<std::int32_t> Expected;
  };
  // Space around the number and one sign are accepted, and leading zeros do not mean octal. Both
  // ends of the 32-bit range parse, while one step beyond either gives no value instead of
  // wrapping round. Anything left over after the digits rejects the whole text.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+7", 7},
      {"-7", -7},
      {" \t12\r\n", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0012", 12},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not a decimal digit here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInt32(c.Text), c.Expected) << "text: \"" << c.Text << "\"";
  }
}

TEST(Md5Sum, UpperCaseHexOfAsciiBytes) {
  EXPECT_EQ(Md5Sum(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Md5Sum("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // Every character outside 7-bit ASCII counts as one "?".
  EXPECT_EQ(Md5Sum("caf\xc3\xa9"), "333027B148FC48B3494F9B895F9C857A");
  // The accented letter is two bytes in UTF-8 but one character, so it folds to a single "?".
  EXPECT_EQ(Md5Sum("caf\xc3\xa9"), Md5Sum("caf?"));
}

TEST(Md5Sum, CharactersBeyondTheBmpFoldPerUtf16Unit) {
  // A nick with an emoji hashes as the game's UTF-16 text does: a surrogate
  // pair is two units, so two "?".
  struct Case {
    const char* Text;
    const char* Folded;
  };
  // In "?\?!" the backslash keeps the two question marks and the exclamation mark from being read
  // as a trigraph, which would turn them into a bar.
  const Case cases[] = {
      {"Ace\xf0\x9f\x94\xa5", "Ace??"},         // U+1F525, one code point, two units
      {"\xf0\x9f\x98\x80\xe2\x82\xac", "???"},  // U+1F600 then the BMP euro sign
      {"\xf4\x8f\xbf\xbf!", "?\?!"},            // U+10FFFF, the last code point
      {"\xef\xbf\xbf", "?"},                    // U+FFFF, still one unit
      {"x\xf0\x9f", "x??"},                     // a cut sequence: each bad byte one "?"
  };
  // Compares each text with its hand-folded form through both functions, so they have to fold in
  // the same way.
  for (const Case& c : cases) {
    EXPECT_EQ(Md5Sum(c.Text), Md5Sum(c.Folded)) << c.Folded;
    EXPECT_EQ(RequestHash(c.Text, "test-secret"), RequestHash(c.Folded, "test-secret")) << c.Folded;
  }
}

TEST(RequestHash, LowerCaseMd5OfSubjectThenSecret) {
  // Expected values computed with Python's hashlib.
  EXPECT_EQ(RequestHash("1", "test-secret"), "0ab9f0a39ca912df510d06a051775be0");
  // With an empty subject the hash covers the secret alone.
  EXPECT_EQ(RequestHash("", "test-secret"), "238d93080df800a286a72dd5820092b6");
  EXPECT_EQ(RequestHash("alice", "test-secret"), "75caa8dc52fa27388f61c0c5353951e2");
  EXPECT_EQ(RequestHash("\xe2\x82\xacx", "test-secret"), "f5449897f53b7ad29e5d65f6183933f1");  // "€x" as "?x"
}

TEST(RequestHash, AlwaysThirtyTwoLowerCaseHexDigits) {
  // The literal is split after \x91 because a hex escape takes in every hex digit that follows,
  // and the "a" of "and" is one.
  for (const char* subjectText : {"", "ABC", "MiXeD Case",
                                  "\xc3\x91"
                                  "and\xc3\xba",
                                  "a|b:c/d"}) {
    const std::string hash = RequestHash(subjectText, "SeCrEt");
    ASSERT_EQ(hash.size(), 32u) << subjectText;
    for (char c : hash) {
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << subjectText << ": " << hash;
    }
  }
}

TEST(HashEquals, ExactContentAndLength) {
  const std::string hash = RequestHash("alice", "test-secret");
  EXPECT_TRUE(HashEquals(hash, hash));
  EXPECT_TRUE(VerifyRequestHash("alice", "test-secret", hash));
  EXPECT_FALSE(VerifyRequestHash("alice", "other-secret", hash));
  std::string upper = hash;
  for (char& c : upper) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // The comparison is exact: upper-case digits, a 31-character prefix and an empty string all fail
  // against a full hash.
  EXPECT_FALSE(HashEquals(hash, upper));
  EXPECT_FALSE(HashEquals(hash, hash.substr(0, 31)));
  EXPECT_FALSE(HashEquals(hash, ""));
  EXPECT_TRUE(HashEquals("", ""));
}

TEST(HashSubjects, FollowTheRequestTable) {
  // Login name and password are joined with nothing between them.
  EXPECT_EQ(subject::Registration("alice", "hunter2"), "alicehunter2");
  EXPECT_EQ(subject::ResetKeyRequest("a@b.c"), "a@b.c");
  EXPECT_EQ(subject::PasswordReset("alice"), "alice");
  EXPECT_EQ(subject::PasswordChange(42), "42");
  EXPECT_EQ(subject::ProgressSave("alice"), "alice");
  EXPECT_EQ(subject::PlayTime("alice"), "alice");
  EXPECT_EQ(subject::NickChange("alice"), "alice");
  EXPECT_EQ(subject::CoinsSet(-3), "-3");
  EXPECT_EQ(subject::Basic(42), "42");
  // Without a player ID the subject falls back to "1", so it is the same as for the player with ID
  // 1.
  EXPECT_EQ(subject::Basic(std::nullopt), "1");
  EXPECT_EQ(subject::BanUser("alice"), "alice");
  EXPECT_EQ(subject::ClanScore(), "");
  EXPECT_EQ(subject::Support("Nick"), "Nick");
  EXPECT_EQ(subject::ShopPurchase("alice"), "alice");
}

TEST(KeyAlphabet, ExactlyAsTheGameUsesIt) {
  EXPECT_EQ(KeyAlphabet.size(), 62u);
  EXPECT_EQ(KeyAlphabet.find('i'), std::string_view::npos);
  EXPECT_EQ(KeyAlphabet.find('j'), std::string_view::npos);
  EXPECT_EQ(KeyAlphabet.find('k'), std::string_view::npos);
  const std::set<char> distinct(KeyAlphabet.begin(), KeyAlphabet.end());
  // The set drops repeats: 62 characters less the three second copies leave 59.
  EXPECT_EQ(distinct.size(), 59u);  // "o", "u" and "w" appear twice
}

}  // namespace
}  // namespace rask::protocol
