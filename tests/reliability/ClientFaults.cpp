/*
 * Plays one network fault on a request held by the fake HTTP client: a transport error, an error
 * status, a damaged body, or the good reply unchanged. For the last two faults the trouble lies in
 * when the reply comes and not in its text, so the caller has to arrange the order or the scene
 * change before calling Deliver().
 */
#include "reliability/ClientFaults.h"

namespace rask::testing {

// Kept by hand beside the enum: a fault that is missing here is never tested.
const std::vector<Fault>& AllFaults() {
  static const std::vector<Fault> all = {
      Fault::CannotConnect, Fault::Timeout,    Fault::ConnectionReset,  Fault::Http500,
      Fault::Http503,       Fault::EmptyBody,  Fault::TruncatedBody,    Fault::Garbage,
      Fault::HugeBody,      Fault::WrongOrder, Fault::AfterSceneChange,
  };
  return all;
}

std::string FaultName(Fault fault) {
  switch (fault) {
    case Fault::CannotConnect:
      return "transport failure";
    case Fault::Timeout:
      return "time-out";
    case Fault::ConnectionReset:
      return "connection reset";
    case Fault::Http500:
      return "HTTP 500";
    case Fault::Http503:
      return "HTTP 503";
    case Fault::EmptyBody:
      return "empty body";
    case Fault::TruncatedBody:
      return "truncated body";
    case Fault::Garbage:
      return "garbage";
    case Fault::HugeBody:
      return "1 MiB body";
    case Fault::WrongOrder:
      return "replies in the wrong order";
    case Fault::AfterSceneChange:
      return "reply after the scene changed";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void Deliver(net::FakeHttpClient& http, const net::HttpRequestPtr& request, Fault fault,
             const std::string& goodReply) {
  switch (fault) {
    case Fault::CannotConnect:
      http.Fail(request, net::TransportError::CannotConnect);
      return;
    case Fault::Timeout:
      http.Fail(request, net::TransportError::Timeout);
      return;
    case Fault::ConnectionReset:
      // What the client reports for a connection cut under the request.
      http.Fail(request, net::TransportError::Other);
      return;
    case Fault::Http500:
      http.Respond(request, "Internal Server Error", 500);
      return;
    case Fault::Http503:
      http.Respond(request, "Service Unavailable", 503);
      return;
    case Fault::EmptyBody:
      http.Respond(request, "");
      return;
    case Fault::TruncatedBody:
      // Half the length, rounded down: "success" has 7 characters and arrives as "suc".
      http.Respond(request, goodReply.substr(0, goodReply.size() / 2));
      return;
    case Fault::Garbage:
      // The length is passed because the third byte is zero and would otherwise end the string
      // there.
      http.Respond(request, std::string("\xff\xfe\x00|||\x01\x02<html>\xc3(|-1|x", 22));
      return;
    case Fault::HugeBody: {
      std::string huge(1024 * 1024, 'x');
      // A bar at every 97th byte, 10811 in all, so code that splits replies at bars has a great
      // many parts to deal with and not one long word.
      for (std::size_t i = 0; i < huge.size(); i += 97) huge[i] = '|';
      http.Respond(request, std::move(huge));
      return;
    }
    case Fault::WrongOrder:
    case Fault::AfterSceneChange:
      http.Respond(request, goodReply);
      return;
  }
}

}  // namespace rask::testing
