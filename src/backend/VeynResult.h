#pragma once
// The classified outcome of one finished request: Success when the body
// begins with "success", Error on a transport error or HTTP error status,
// Unknown otherwise. Text is the body without that prefix. A result lives
// only inside the callback that receives it.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/common/Result.h"
#include "platform/net/HttpClient.h"

namespace rask {

class VeynResult {
 public:
  enum class Status { Success = 0, Error = 1, Unknown = 2 };

  // The finished request; null when no request could be made (no HTTP client),
  // which classifies as Error.
  net::HttpRequestPtr WWW;
  Status resultState = Status::Unknown;

  // Starts as Unknown, then Build runs.
  explicit VeynResult(net::HttpRequestPtr request);

  // Classifies: Error on a transport or HTTP error; else Success when the
  // first seven characters of the body are "success"; else Unknown.
  void Build();

  // The body without its first seven characters when they are "success",
  // else the whole body; also on errors (whatever body arrived).
  std::string Text() const;
  // Text contains `text`.
  bool isEqual(std::string_view text) const;
  bool isError() const { return resultState == Status::Error; }
  // The error text (information level) on an error, else Text.
  void Print() const;
  // The error text at error level.
  void PrintError() const;
  // The request's error text; "No HTTP client" without a request.
  std::string ErrorText() const;

  // Text parsed as JSON into a new T (nlohmann from_json). Invalid when Text
  // is not JSON or does not fit T.
  template <class T>
  Result<T> FromJson() const {
    const std::string text = Text();
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
      return MakeError(ErrorCode::Invalid, "reply is not JSON");
    }
    try {
      return json.get<T>();
    } catch (const nlohmann::json::exception& e) {
      return MakeError(ErrorCode::Invalid, std::string("reply does not fit the record: ") + e.what());
    }
  }

 private:
  bool HasRequestError() const;
};

}  // namespace rask
