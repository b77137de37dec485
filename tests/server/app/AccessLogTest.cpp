// The access log's lines: their fields, and that every line ends.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "server/app/AccessLog.h"

namespace rask::server {
namespace {

std::string Written(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  return text;
}

TEST(AccessLog, WritesOneWholeLinePerRequest) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    AccessLog log(file);
    log.Write("ke_DataBase", "typ=1", "success", 200, 0.0123456);
    log.Write("ke_Login", "", "", 503, 2.5);
    log.Write("ke_Login", "", "2", 200, -0.001);  // a clock that stepped back
    log.Write(std::string(600, 's'), "", "", 200, 0.0);
  }  // closing writes what is buffered
  const std::string text = Written(file);
  std::fclose(file);
  const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )";
  const std::regex expected(stamp + R"(ke_DataBase typ=1 success 200 12\.346ms\n)" +  //
                            stamp + R"(ke_Login - - 503 2500\.000ms\n)" +             //
                            stamp + R"(ke_Login - 2 200 0\.000ms\n)" +                //
                            stamp + "s{486}\n");  // cut at 511 characters, still ended
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

}  // namespace
}  // namespace rask::server
