/*
 * Builds the replies of the handlers, setting status, body and log label together. Token, Code and
 * Refused go through Ok and so carry status 200; BadRequest, BadHash and StoreError set their own
 * status and a fixed label.
 */
#include "server/handlers/ScriptHandler.h"

#include <cstdio>

namespace rask::server::reply {

ScriptReply Ok(std::string body, std::string result) {
  ScriptReply r;
  r.Body = std::move(body);
  r.Result = std::move(result);
  return r;
}

ScriptReply Token(std::string_view token) { return Ok(std::string(token), std::string(token)); }

ScriptReply Code(std::int32_t code) { return Ok(std::to_string(code), std::to_string(code)); }

ScriptReply BadRequest(std::string text) {
  ScriptReply r;
  r.Status = 400;
  // The text reaches the client, while the label stays the same for every cause.
  r.Body = "Bad request: " + text;
  r.Result = "bad_request";
  return r;
}

ScriptReply BadHash() {
  ScriptReply r;
  r.Status = 403;
  r.Body = "Forbidden: the request hash does not match.";
  r.Result = "bad_hash";
  return r;
}

ScriptReply Refused(std::string text, std::string result) { return Ok(std::move(text), std::move(result)); }

// Prints with an explicit length because a string_view need not end in NUL.
ScriptReply StoreError(std::string_view detail) {
  // The detail (a database message) stays on the server; it never holds form
  // values because every query is parameterized.
  std::fprintf(stderr, "rask serve: store error: %.*s\n", static_cast<int>(detail.size()), detail.data());
  ScriptReply r;
  r.Status = 500;
  r.Body = "Server error, please try again later.";
  r.Result = "store_error";
  r.StoreFailed = true;
  return r;
}

}  // namespace rask::server::reply
