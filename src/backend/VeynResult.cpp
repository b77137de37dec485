/*
 * Sorts a finished request into one of three states by its error flags and the start of its body,
 * and hands out the body without the success prefix. The constructor classifies once into
 * resultState; after WWW is replaced, Build has to run again. Text, ErrorText and Print look at
 * the request itself on each call.
 */
#include "backend/VeynResult.h"

#include "platform/engine/Log.h"
#include "protocol/Replies.h"

namespace rask {

namespace {
constexpr std::size_t PrefixLength = protocol::token::Success.size();  // 7
}

VeynResult::VeynResult(net::HttpRequestPtr request) : WWW(std::move(request)) { Build(); }

// The null test comes first, so the two calls after it have a request to ask.
bool VeynResult::HasRequestError() const { return !WWW || WWW->IsTransportError() || WWW->IsHttpError(); }

void VeynResult::Build() {
  resultState = Status::Unknown;
  if (HasRequestError()) {
    resultState = Status::Error;
    return;
  }
  const std::string& body = WWW->Body();
  if (body.size() >= PrefixLength && body.compare(0, PrefixLength, protocol::token::Success) == 0) {
    resultState = Status::Success;
  }
}

std::string VeynResult::Text() const {
  if (!WWW) {
    return {};
  }
  const std::string& body = WWW->Body();
  if (body.size() >= PrefixLength && body.compare(0, PrefixLength, protocol::token::Success) == 0) {
    return body.substr(PrefixLength);
  }
  return body;
}

// Empty `text` is found at position 0, so it gives true even without a request.
bool VeynResult::isEqual(std::string_view text) const { return Text().find(text) != std::string::npos; }

std::string VeynResult::ErrorText() const { return WWW ? WWW->ErrorText() : std::string("No HTTP client"); }

void VeynResult::Print() const {
  if (HasRequestError()) {
    engine::LogInfo(ErrorText());
  } else {
    engine::LogInfo(Text());
  }
}

void VeynResult::PrintError() const { engine::LogError(ErrorText()); }

}  // namespace rask
