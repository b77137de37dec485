#include "backend/ke_VeynWebRequest.h"

#include "platform/engine/Engine.h"

namespace rask {

void ke_VeynWebRequest::POST(std::string uri, protocol::Form postData, Callback callBack) {
  engine::Component* host = instanceReference.Get();
  if (host == nullptr) {
    engine::LogError("ke_VeynWebRequest: the host object is gone, nothing sent to " + uri);
    return;
  }
  // The client lives as long as the engine, and the task no longer than its
  // host, so the plain pointer stays valid for the whole task.
  net::HttpClient* http = host->GetEngine().Http();
  host->StartTask("DoPost", DoPost(http, std::move(uri), std::move(postData), std::move(callBack)));
}

engine::Task ke_VeynWebRequest::DoPost(std::string uri, protocol::Form postData, Callback callBack) {
  return DoPost(engine::Engine::Current().Http(), std::move(uri), std::move(postData), std::move(callBack));
}

engine::Task ke_VeynWebRequest::DoPost(net::HttpClient* http, std::string uri, protocol::Form postData,
                                       Callback callBack) {
  net::HttpRequestPtr request;
  if (http != nullptr) {
    request = http->Post(uri, std::move(postData).TakeFields());
    co_await request;
  }
  {
    // The result shares the request; both go when this block ends, right
    // after the callback.
    const VeynResult result(std::move(request));
    if (callBack) {
      callBack(result);
    }
  }
}

}  // namespace rask
