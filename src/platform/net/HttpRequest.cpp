/*
 * Moves a request from pending to done, once, and supplies the texts for its outcome. An HTTP
 * reply and a transport failure take separate paths: the first fills status and body, the second
 * the transport error and its detail. Both set the done flag that the request's query methods
 * test, and both build the error text from the lookup functions below.
 */
#include "platform/net/HttpClient.h"

namespace rask::net {

void HttpRequest::CompleteWithStatus(long statusCode, std::string responseBody) {
  // A second completion leaves the first outcome untouched, so a late answer cannot overwrite a
  // failure or the reverse.
  if (done) return;
  done = true;
  status = statusCode;
  body = std::move(responseBody);
  // The body is kept for these replies too. 404 gives "HTTP/1.1 404 Not Found"; 599 has no phrase
  // and gives "HTTP/1.1 599" without a trailing space. Below 400 the error text stays empty.
  if (status >= 400) {
    const std::string phrase = ReasonPhrase(status);
    errorText = "HTTP/1.1 " + std::to_string(status) + (phrase.empty() ? "" : " " + phrase);
  }
}

void HttpRequest::CompleteWithTransportError(TransportError error, std::string detail) {
  if (done) return;
  done = true;
  // None would leave a request that is done and yet reports no transport error, with status 0, so
  // it would pass for a success. It is stored as Other instead.
  transportError = error == TransportError::None ? TransportError::Other : error;
  errorText = TransportErrorText(transportError);
  errorDetail = std::move(detail);
}

std::string TransportErrorText(TransportError error) {
  switch (error) {
    case TransportError::None:
      return "";
    case TransportError::CannotConnect:
      return "Cannot connect to destination host";
    case TransportError::CannotResolve:
      return "Cannot resolve destination host";
    case TransportError::Timeout:
      return "Request timeout";
    case TransportError::Tls:
      return "Unable to complete SSL connection";
    case TransportError::Other:
      return "Unknown Error";
  }
  // Reached only by a value that is none of the enumerators; each of those returns inside the
  // switch.
  return "Unknown Error";
}

// The phrase comes from this fixed table, not from the server's reply. A code without a case, such
// as 418, yields an empty string, which CompleteWithStatus takes as a sign to leave out the phrase
// and the space before it.
std::string ReasonPhrase(long status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request-URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Requested Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "";
  }
}

}  // namespace rask::net
