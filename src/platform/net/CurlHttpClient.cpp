/*
 * Runs HTTP requests side by side on libcurl's multi interface, without a thread of its own. The
 * client passes each new request to a shared CurlCore, which sets up an easy handle and lists the
 * request in active. Transfers advance only inside Poll, which detaches each finished request and
 * then completes it. The active set holds bare pointers, so a request has to be detached before it
 * dies; its destructor sees to that. The core takes no locks, so calls into it must not overlap
 * between threads.
 */
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/net/HttpClient.h"

namespace rask::net {
namespace {

// Codes not listed come out as Other, among them the write error that an oversized body causes.
TransportError FromCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return TransportError::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransportError::CannotResolve;
    case CURLE_OPERATION_TIMEDOUT:
      return TransportError::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return TransportError::Tls;
    default:
      return TransportError::Other;
  }
}

class CurlCore;

// One request together with the buffers libcurl uses while it runs. The easy handle holds raw
// pointers to this object and its members, so it must not be copied or moved before Detach.
class CurlRequest final : public HttpRequest {
 public:
  CurlRequest(Method verb, std::string address, FormFields form, std::shared_ptr<CurlCore> owner)
      : HttpRequest(verb, std::move(address), std::move(form)), core(std::move(owner)) {}
  ~CurlRequest() override;
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  void Finish(CURLcode code, long httpStatus) {
    // CURLE_OK means that a response arrived, whatever its status: a 404 also ends in
    // CompleteWithStatus.
    if (code == CURLE_OK) {
      CompleteWithStatus(httpStatus, std::move(received));
    } else {
      // libcurl does not fill the buffer for every failure; the general text for the code then
      // stands in.
      const std::string detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
      received.clear();
      CompleteWithTransportError(FromCurlCode(code), detail);
    }
  }
  void Abandon(const char* why) { CompleteWithTransportError(TransportError::Other, why); }

  // Called by libcurl for each piece of the body. Returning fewer bytes than offered makes it end
  // the transfer with an error. With a maxBody of 1000 and 900 bytes received, a piece of 100 is
  // kept and one of 101 is refused.
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const std::size_t bytes = size * count;
    if (request->received.size() + bytes > request->maxBody) return 0;  // libcurl fails the transfer
    request->received.append(data, bytes);
    return bytes;
  }

  std::shared_ptr<CurlCore> core;
  CURL* easy = nullptr;  // set while in flight
  std::string postBody;  // libcurl reads it in place while the request runs
  std::string received;
  std::size_t maxBody = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The multi handle and what outlives single requests: the connection cache,
// idle easy handles, the shared header list. Requests keep it alive, so a
// request dropped after its client is still cleaned up safely.
class CurlCore {
 public:
  explicit CurlCore(const CurlClientOptions& clientOptions)
      : options(clientOptions), multi(curl_multi_init()) {
    // Transfers beyond this limit wait inside libcurl, yet still count as in flight here.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, options.MaxConnectionsPerHost);
    // Room in the connection cache for every connection a host may use, so
    // keep-alive survives bursts.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, std::max(options.MaxConnectionsPerHost, 16L));
    // libcurl would send "Expect: 100-continue" for larger forms and stall
    // on servers that do not answer it.
    headers = curl_slist_append(nullptr, "Expect:");
  }
  // No request can be active at this point, since each one holds a reference to the core; only
  // idle handles remain to be freed.
  ~CurlCore() {
    for (CURL* easy : idle) curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
  CurlCore(const CurlCore&) = delete;
  CurlCore& operator=(const CurlCore&) = delete;

  // On return the request is either active or already completed with an error, so a failed start
  // reaches the caller through the request itself.
  void Start(CurlRequest& request) {
    CURL* easy = TakeEasy();
    if (easy == nullptr || multi == nullptr) {
      if (easy != nullptr) Recycle(easy);
      request.Abandon("libcurl could not create a transfer");
      return;
    }
    Configure(easy, request);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      Recycle(easy);
      request.Abandon("libcurl refused the transfer");
      return;
    }
    // The easy pointer and the entry in active are set together here and cleared together in
    // Detach.
    request.easy = easy;
    active.insert(&request);
  }

  // Removes a request from the multi handle without completing it.
  void Detach(CurlRequest& request) {
    if (request.easy == nullptr) return;
    // The handle has to leave the multi handle before Recycle resets or frees it.
    curl_multi_remove_handle(multi, request.easy);
    Recycle(request.easy);
    request.easy = nullptr;
    // The swap releases the body's memory, which clear() would usually keep reserved.
    std::string().swap(request.postBody);
    active.erase(&request);
  }

  void Poll() {
    if (active.empty()) return;
    int running = 0;
    // Does not wait for the network: it moves what is ready and returns, so Poll has to be called
    // repeatedly.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The message is only valid until its handle leaves the multi handle.
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      CurlRequest* request = nullptr;
      // Fetches the pointer that Configure stored with CURLOPT_PRIVATE, which leads from the
      // handle back to its request.
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      if (request == nullptr || !active.contains(request)) continue;
      // Detach comes before Finish so that the request is out of the core when its completion
      // runs. Result and status are read earlier because Detach gives the handle away.
      Detach(*request);
      request->Finish(result, status);
    }
  }

  void AbandonAll() {
    while (!active.empty()) {
      // Takes the first entry anew each round, because Detach erases from the set being emptied.
      CurlRequest* request = *active.begin();
      Detach(*request);
      request->Abandon("the HTTP client was shut down");
    }
  }

  std::size_t InFlight() const { return active.size(); }

 private:
  CURL* TakeEasy() {
    // May return null, which Start checks for.
    if (idle.empty()) return curl_easy_init();
    CURL* easy = idle.back();
    idle.pop_back();
    return easy;
  }

  // Keeping a few easy handles saves their set-up per request; connections
  // themselves live in the multi handle's cache either way.
  void Recycle(CURL* easy) {
    if (idle.size() < 256) {
      // The reset also drops the pointers to the old request, so an idle handle refers to nothing
      // that may be gone.
      curl_easy_reset(easy);
      idle.push_back(easy);
    } else {
      curl_easy_cleanup(easy);
    }
  }

  // Sets all options each time, since a recycled handle comes back with libcurl's defaults.
  void Configure(CURL* easy, CurlRequest& request) {
    request.maxBody = options.MaxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which do not mix well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Limits the whole transfer, not just the connecting; libcurl takes 0 as no limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.Timeout.count()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, options.VerifyTls ? 1L : 0L);
    // For this option 2 is the value that demands a certificate matching the host name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, options.VerifyTls ? 2L : 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the limit on schemes is set for them as well.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (request.GetMethod() == Method::Post) {
      request.postBody = EncodeForm(request.Fields());
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.postBody.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
  }

  CurlClientOptions options;
  CURLM* multi;
  curl_slist* headers = nullptr;
  std::vector<CURL*> idle;
  std::unordered_set<CurlRequest*> active;
};

CurlRequest::~CurlRequest() {
  // The last reference went while the transfer was running: cancel it.
  if (easy != nullptr) core->Detach(*this);
}

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(const CurlClientOptions& options) : core(std::make_shared<CurlCore>(options)) {}
  // Requests that callers still hold would keep the core alive but get no further Poll through
  // this client, so they are completed with an error here.
  ~CurlHttpClient() override { core->AbandonAll(); }
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestPtr Get(const std::string& url) override { return Start(Method::Get, url, {}); }
  HttpRequestPtr Post(const std::string& url, FormFields fields) override {
    return Start(Method::Post, url, std::move(fields));
  }
  void Poll() override { core->Poll(); }
  std::size_t InFlight() const override { return core->InFlight(); }

 private:
  HttpRequestPtr Start(Method method, const std::string& url, FormFields fields) {
    // The caller receives the owning pointer while the core keeps a bare one, so dropping the last
    // reference cancels the transfer.
    auto request = std::make_shared<CurlRequest>(method, url, std::move(fields), core);
    core->Start(*request);
    return request;
  }

  std::shared_ptr<CurlCore> core;
};

}  // namespace

std::shared_ptr<HttpClient> MakeCurlClient(const CurlClientOptions& options) {
  static std::once_flag initialised;
  // libcurl's global set-up has to come before its other calls; call_once runs it for the first
  // client and makes concurrent callers wait for it.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return std::make_shared<CurlHttpClient>(options);
}

}  // namespace rask::net
