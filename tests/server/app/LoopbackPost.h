#pragma once
// A blocking HTTP POST for the tests that run the whole server in-process.

#include <string>

namespace rask::server::testing {

struct PostReply {
  long Status = 0;  // 0 when the request failed
  std::string Body;
  std::string RetryAfter;  // the Retry-After header's value, if any
};

PostReply Post(const std::string& url, const std::string& body);

}  // namespace rask::server::testing
