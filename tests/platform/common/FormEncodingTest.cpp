/*
 * Checks percent-encoding and form bodies in both directions. Encoding is strict and has one
 * spelling for each input, while decoding also takes the looser forms that browsers and PHP allow.
 * Malformed escapes must come back as errors, never as partly decoded text.
 */
#include <gtest/gtest.h>

#include "platform/common/FormEncoding.h"

namespace rask::net {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"&=+%?#/:;@,!*'()[]", "%26%3D%2B%25%3F%23%2F%3A%3B%40%2C%21%2A%27%28%29%5B%5D"},
      {"\xC3\xA9\xE2\x82\xAC", "%C3%A9%E2%82%AC"},  // UTF-8 bytes, upper-case hex
      {std::string("\0\n\x7F", 3), "%00%0A%7F"},
      {"", ""},
  };
  // Each pair is run both ways, so the table also proves that decoding undoes encoding.
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(PercentEncode(text), encoded);
    auto decoded = PercentDecode(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.Value(), text);
  }
}

// A plus sign decodes to a space although the encoder writes %20, and hex digits may be in either
// case.
TEST(PercentDecode, AcceptsPlusAndLowerCaseAndRejectsMalformedEscapes) {
  EXPECT_EQ(PercentDecode("a+b%2bc%c3%a9").ValueOr("?"), "a b+c\xC3\xA9");
  for (const char* bad : {"%", "%4", "abc%", "%G1", "%1G", "a%%20"}) {
    auto decoded = PercentDecode(bad);
    ASSERT_FALSE(decoded) << bad;
    EXPECT_EQ(decoded.Err().Code, ErrorCode::Invalid);
  }
}

TEST(Form, FieldsGoOutInTheOrderAddedAndComeBack) {
  const FormFields fields = {{"hash", "0a1b"},
                             {"name", "bob smith"},
                             {"password", "p&ss=1+2%"},
                             {"name", "\xC3\xA9"},
                             {"empty", ""}};
  const std::string body = EncodeForm(fields);
  EXPECT_EQ(body, "hash=0a1b&name=bob%20smith&password=p%26ss%3D1%2B2%25&name=%C3%A9&empty=");
  auto decoded = DecodeForm(body);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.Value(), fields);
  EXPECT_EQ(FieldValue(fields, "name"), "\xC3\xA9");  // the last of two, as PHP reads it
  EXPECT_EQ(FieldValue(fields, "missing"), std::nullopt);
  EXPECT_EQ(EncodeForm({}), "");
}

TEST(Form, DecodesAsPhpReadsForms) {
  // The empty piece between the two ampersands is skipped, a name without an equals sign gets an
  // empty value, and only the first equals sign splits, so "c==" gives "=".
  auto decoded = DecodeForm("a=1&&flag&b=x+y&c==");
  ASSERT_TRUE(decoded);
  const FormFields expected = {{"a", "1"}, {"flag", ""}, {"b", "x y"}, {"c", "="}};
  EXPECT_EQ(decoded.Value(), expected);
  EXPECT_TRUE(DecodeForm("").Value().empty());
  // One bad escape, in a value or in a name, fails the whole form.
  EXPECT_FALSE(DecodeForm("a=1&b=%zz"));
  EXPECT_FALSE(DecodeForm("%=1"));
}

}  // namespace
}  // namespace rask::net
