// What reaches the handlers: paths, methods, content types and bodies.

#include "HandlerFixture.h"
#include "protocol/Endpoints.h"

namespace rask::server::test {
namespace {

// Feeds hand-built requests straight into the router's Handle and compares the status that comes
// back, so that method, path, content type and body can each be wrong on their own. Raw fills in
// the request and hands it to whatever router the fixture holds at that moment. One test runs a
// table of refusals through it; the other puts a router with other script names in the fixture's
// place and asks again.
class Router : public HandlerFixture {
 protected:
  HttpResponse Raw(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& type = "application/x-www-form-urlencoded") {
    HttpRequest request;
    request.Method = method;
    request.Path = path;
    request.Body = body;
    request.ContentType = type;
    request.PeerAddress = Peer;
    return router->Handle(request);
  }
};

TEST_F(Router, RefusesWhatNoScriptServes) {
  struct Case {
    const char* what;
    std::string method, path, body, type;
    int status;
  };
  const std::vector<Case> cases = {
      {"unknown script", "POST", "/php/ke_Nothing.php", "", "", 404},
      {"outside the host path", "POST", "/ke_Login.php", "", "", 404},
      {"path traversal", "POST", "/php/../php/ke_Login.php", "", "", 404},
      {"GET of a POST script", "GET", "/php/ke_Login.php", "", "", 405},
      {"multipart body", "POST", "/php/ke_Login.php", "x", "multipart/form-data; boundary=x", 415},
      {"malformed escape", "POST", "/php/ke_Login.php", "name=%zz&password=x", "", 400},
      {"truncated escape", "POST", "/php/ke_Login.php", "name=%4", "", 400},
      {"POST of the user limit", "POST", "/php/custom_UserLimit.php", "", "", 405},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Raw(c.method, c.path, c.body, c.type).Status, c.status) << c.what;
  }
  // The media type matches in any case and with a charset parameter behind it.
  EXPECT_EQ(Raw("POST", "/php/ke_Init.php", "", "Application/X-WWW-Form-Urlencoded; charset=UTF-8").Status,
            200);
}

TEST_F(Router, ConfiguredScriptNamesAndHostPath) {
  settings.HostPath = "/game/api/";
  Rebuild();
  // The router takes all 14 names, so the defaults are copied and one is changed. Slot 4 is the
  // one behind ke_Init: afterwards hello.php answers 200 and ke_Init.php 404.
  std::array<std::string, 14> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = protocol::DefaultScriptNames[i];
  names[4] = "hello";
  // Raw reads the router member on each call, so from here on its requests meet the changed names.
  router = std::make_unique<ScriptRouter>(*services, names, nullptr, nullptr);
  EXPECT_EQ(Raw("GET", "/game/api/hello.php", "").Status, 200);
  EXPECT_EQ(Raw("GET", "/game/api/ke_Init.php", "").Status, 404);
  EXPECT_EQ(Raw("GET", "/php/custom_UserLimit.php", "").Status, 200);  // fixed path
}

}  // namespace
}  // namespace rask::server::test
