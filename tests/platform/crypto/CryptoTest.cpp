#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {
namespace {

Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

Bytes Concat(ByteView a, ByteView b) {
  Bytes out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST(Md5, Rfc1321Suite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : cases) {
    EXPECT_EQ(Md5Hex(input), digest) << '"' << input << '"';
    EXPECT_EQ(ToHex(Md5(AsBytes(input))), digest);
  }
}

TEST(Md5, HashesBytesNotCharacters) {
  // A NUL inside the subject is hashed like any other byte.
  EXPECT_EQ(Md5Hex(std::string_view("a\0b", 3)), ToHex(Md5(Bytes{'a', 0, 'b'})));
  EXPECT_NE(Md5Hex(std::string_view("a\0b", 3)), Md5Hex("a"));
}

TEST(HmacSha256, Rfc4231Vectors) {
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

TEST(Pbkdf2HmacSha1, Rfc6070Vectors) {
  struct Case {
    std::string password, salt;
    int iterations;
    std::string derivedHex;
  };
  const Case cases[] = {
      {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  // RFC 6070's 16,777,216-iteration vector is left out: it takes seconds and
  // exercises nothing the 4096-iteration ones do not.
  for (const Case& c : cases) {
    auto derived =
        Pbkdf2HmacSha1(AsBytes(c.password), AsBytes(c.salt), c.iterations, c.derivedHex.size() / 2);
    ASSERT_TRUE(derived) << derived.ErrorText();
    EXPECT_EQ(ToHex(derived.Value()), c.derivedHex) << c.password << " / " << c.iterations;
  }
}

TEST(Pbkdf2HmacSha1, AnyLengthIsAPrefixOfLongerOutput) {
  // The remember-store cipher takes 48 bytes (key then IV) in one derivation.
  auto longOutput = Pbkdf2HmacSha1(AsBytes("secret"), AsBytes("0123456789abc"), 1000, 48);
  auto shortOutput = Pbkdf2HmacSha1(AsBytes("secret"), AsBytes("0123456789abc"), 1000, 7);
  ASSERT_TRUE(longOutput && shortOutput);
  EXPECT_EQ(longOutput.Value().size(), 48u);
  EXPECT_EQ(Bytes(longOutput.Value().begin(), longOutput.Value().begin() + 7), shortOutput.Value());
}

TEST(Pbkdf2HmacSha1, RejectsBadParameters) {
  EXPECT_FALSE(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), 0, 20));
  EXPECT_FALSE(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), -5, 20));
  EXPECT_FALSE(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), 1, 0));
  EXPECT_TRUE(Pbkdf2HmacSha1({}, {}, 1, 20));  // empty password and salt are legal
}

// NIST SP 800-38A F.2.5 / F.2.6 (CBC-AES256). The vectors have no padding, so
// the padded API must reproduce their blocks and then add one padding block.
struct NistCbc : ::testing::Test {
  const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const Bytes cipher = FromHex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
};

TEST_F(NistCbc, EncryptReproducesTheVectorBlocksThenAPaddingBlock) {
  auto encrypted = Aes256CbcEncrypt(key, iv, plain);
  ASSERT_TRUE(encrypted) << encrypted.ErrorText();
  ASSERT_EQ(encrypted.Value().size(), plain.size() + 16);
  EXPECT_EQ(ToHex(ByteView(encrypted.Value()).first(64)), ToHex(cipher));
  // The padding block is a full block of 0x10 chained on the last cipher block,
  // which is what encrypting nothing under that block as IV gives.
  auto paddingBlock = Aes256CbcEncrypt(key, ByteView(cipher).last(16), {});
  ASSERT_TRUE(paddingBlock);
  EXPECT_EQ(ToHex(ByteView(encrypted.Value()).last(16)), ToHex(paddingBlock.Value()));
  // Every prefix of whole blocks is the vector's prefix too.
  for (std::size_t blocks = 1; blocks <= 4; ++blocks) {
    auto partial = Aes256CbcEncrypt(key, iv, ByteView(plain).first(blocks * 16));
    ASSERT_TRUE(partial);
    EXPECT_EQ(ToHex(ByteView(partial.Value()).first(blocks * 16)),
              ToHex(ByteView(cipher).first(blocks * 16)));
  }
}

TEST_F(NistCbc, DecryptRecoversTheVectorPlainText) {
  auto paddingBlock = Aes256CbcEncrypt(key, ByteView(cipher).last(16), {});
  ASSERT_TRUE(paddingBlock);
  auto decrypted = Aes256CbcDecrypt(key, iv, Concat(cipher, paddingBlock.Value()));
  ASSERT_TRUE(decrypted) << decrypted.ErrorText();
  EXPECT_EQ(ToHex(decrypted.Value()), ToHex(plain));
  // The raw vector alone ends in a block whose last byte is 0x10 but is not
  // sixteen 0x10 bytes: the padding check must refuse it.
  EXPECT_FALSE(Aes256CbcDecrypt(key, iv, cipher));
}

TEST_F(NistCbc, PaddingAndSizeChecks) {
  const std::string text = "forty characters of remembered login txt";
  auto encrypted = Aes256CbcEncrypt(key, iv, AsBytes(text));
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(encrypted.Value().size(), 48u);

  Bytes tampered = encrypted.Value();
  tampered[tampered.size() - 17] ^= 0x80;  // flips the last plain byte to 0x88: impossible padding
  EXPECT_EQ(Aes256CbcDecrypt(key, iv, tampered).Err().Code, ErrorCode::Corrupt);

  // A wrong key almost always fails the padding check; it must never give the text back.
  Bytes otherKey = key;
  otherKey[0] ^= 1;
  auto wrongKey = Aes256CbcDecrypt(otherKey, iv, encrypted.Value());
  if (wrongKey) {
    EXPECT_NE(ToText(wrongKey.Value()), text);
  }

  EXPECT_FALSE(Aes256CbcDecrypt(key, iv, ByteView(encrypted.Value()).first(47)));  // not whole blocks
  EXPECT_FALSE(Aes256CbcDecrypt(key, iv, {}));
  EXPECT_FALSE(Aes256CbcEncrypt(ByteView(key).first(16), iv, plain));
  EXPECT_FALSE(Aes256CbcEncrypt(key, ByteView(iv).first(8), plain));
  EXPECT_FALSE(Aes256CbcDecrypt(key, ByteView(iv).first(8), cipher));
}

TEST_F(NistCbc, RoundTripsEveryLengthAroundTheBlockSize) {
  for (std::size_t length = 0; length <= 33; ++length) {
    const Bytes text(length, static_cast<std::uint8_t>('a' + length % 26));
    auto encrypted = Aes256CbcEncrypt(key, iv, text);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted.Value().size(), (length / 16 + 1) * 16);
    auto decrypted = Aes256CbcDecrypt(key, iv, encrypted.Value());
    ASSERT_TRUE(decrypted) << length;
    EXPECT_EQ(decrypted.Value(), text);
  }
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(ToText(decoded.Value()), plain);
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  Bytes all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string text = Base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  auto decoded = Base64Decode(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.Value(), all);
}

TEST(Base64, RejectsInvalidTextAndBadPadding) {
  const char* invalid[] = {
      "Zg",        // missing padding
      "Zg=",       // short padding
      "Zm9",       // not a multiple of four
      "Z===",      // three padding characters
      "====",      // padding only
      "=Zg=",      // padding at the front
      "Zg==Zm8=",  // padding in the middle
      "Zg=A",      // data after padding
      "Zh==",      // left-over bits not zero
      "Zm9=",      // left-over bits not zero
      "Zm9v!A==",  // outside the alphabet
      "Zm 9v",     // space (callers turn spaces into "+" before decoding if they want that)
      "Zm9v\n",    // line break
      "Zm-_",      // URL-safe alphabet is not this one
  };
  for (const char* text : invalid) {
    auto decoded = Base64Decode(text);
    ASSERT_FALSE(decoded) << '"' << text << '"';
    EXPECT_EQ(decoded.Err().Code, ErrorCode::Invalid);
  }
  EXPECT_FALSE(Base64Decode(std::string_view("Zm9v\0\0\0\0", 8)));
}

TEST(TextEncoding, AsciiReplacesEachNonAsciiUtf16UnitWithOneQuestionMark) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ASCII ~!", "plain ASCII ~!"},
      {"h\xC3\xA9llo", "h?llo"},            // é: two bytes, one character
      {"\u20AC5", "?5"},                    // €: three bytes
      {"\xF0\x9F\x98\x80!", "?\?!"},        // emoji: four bytes, two UTF-16 units
      {std::string("a\xFF") + "b", "a?b"},  // invalid byte
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& [utf8, ascii] : cases) EXPECT_EQ(ToText(ToAscii(utf8)), ascii) << utf8;
}

TEST(TextEncoding, Utf16LittleEndianBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Az", "41007a00"},
      {"\xC3\xA9", "e900"},
      {"\xE2\x82\xAC", "ac20"},
      {"\xF0\x9F\x98\x80", "3dd800de"},  // U+1F600 as a surrogate pair
      {"\xEF\xBB\xBFx", "fffe7800"},     // a leading U+FEFF is text, not a byte-order mark to drop
  };
  for (const auto& [utf8, hex] : cases) {
    EXPECT_EQ(ToHex(ToUtf16Le(utf8)), hex) << utf8;
    auto back = FromUtf16Le(FromHex(hex));
    ASSERT_TRUE(back) << hex;
    EXPECT_EQ(back.Value(), utf8);
  }
  // Malformed UTF-8 becomes U+FFFD per bad byte; the rest of the text survives.
  const std::string overlongSlash = std::string("a\xC0\xAF") + "b";
  EXPECT_EQ(ToHex(ToUtf16Le(overlongSlash)), "6100fdfffdff6200");
  EXPECT_EQ(ToHex(ToUtf16Le("\xED\xA0\x80")), "fdfffdfffdff");  // encoded surrogate
  EXPECT_EQ(ToHex(ToUtf16Le("\xE2\x82")), "fdfffdff");          // cut short
}

TEST(TextEncoding, FromUtf16RejectsMalformedInput) {
  EXPECT_FALSE(FromUtf16Le(FromHex("410042")));    // odd length
  EXPECT_FALSE(FromUtf16Le(FromHex("00dc4100")));  // lone low surrogate
  EXPECT_FALSE(FromUtf16Le(FromHex("3dd84100")));  // high surrogate followed by a letter
  EXPECT_FALSE(FromUtf16Le(FromHex("41003dd8")));  // high surrogate at the end
}

TEST(RandomBytes, GivesTheRequestedCountAndVaries) {
  auto a = RandomBytes(32);
  auto b = RandomBytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.Value().size(), 32u);
  EXPECT_NE(a.Value(), b.Value());
  EXPECT_TRUE(RandomBytes(0));
}

}  // namespace
}  // namespace rask::crypto
