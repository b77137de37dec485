/*
 * Builds the console's HTML by joining strings. Page wraps a ready body in the common frame and
 * uses Form for the sign-out button; Form in turn uses HiddenField for the CSRF token. Plain-text
 * arguments are escaped here, but the body, the form's fields and the frame's scripts go in
 * unchanged, so whoever builds those must have escaped the text inside them.
 */
#include "server/console/Html.h"

#include <ctime>

#include "platform/common/HtmlText.h"

namespace rask::server::console::html {

std::string Escape(std::string_view text) { return HtmlEscape(text); }

std::string Page(const PageFrame& frame, const std::string& body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" +
      Escape(frame.Title) + " - rask console</title><link rel=\"stylesheet\" href=\"/static/console.css\">" +
      frame.Scripts + "</head><body>";
  if (!frame.Operator.empty()) {
    page +=
        "<nav><a href=\"/account\">Accounts</a><a href=\"/tickets\">Tickets</a><a href=\"/bans\">Bans</a>"
        "<a href=\"/flagged-coins\">Flagged coins</a>"
        "<a href=\"/settings\">Settings</a><a href=\"/metrics\">Metrics</a><span class=\"who\">" +
        Escape(frame.Operator) + "</span>" + Form("/signout", frame.CsrfToken, "", "Sign out", "inline") +
        "</nav>";
  }
  page += "<main><h1>" + Escape(frame.Title) + "</h1>";
  if (!frame.Notice.empty()) {
    page += std::string("<p class=\"notice") + (frame.NoticeIsError ? " error" : "") + "\" id=\"notice\">" +
            Escape(frame.Notice) + "</p>";
  }
  return page + body + "</main></body></html>\n";
}

std::string Form(std::string_view action, std::string_view csrfToken, const std::string& fields,
                 std::string_view button, std::string_view formClass) {
  std::string form = "<form method=\"post\" action=\"" + Escape(action) + "\"";
  if (!formClass.empty()) form += " class=\"" + Escape(formClass) + "\"";
  form += ">";
  // An empty token leaves the hidden field out altogether instead of sending an empty one.
  if (!csrfToken.empty()) form += HiddenField("csrf", csrfToken);
  return form + fields + "<button type=\"submit\">" + Escape(button) + "</button></form>";
}

// Both texts land inside double-quoted attributes, so this relies on Escape replacing double
// quotes as well as angle brackets.
std::string HiddenField(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + Escape(name) + "\" value=\"" + Escape(value) + "\">";
}

// The required mark is only enforced by the browser; the code that receives the form still has to
// handle an empty value.
std::string TextField(std::string_view name, std::string_view label, std::string_view value, bool required) {
  return "<label>" + Escape(label) + " <input type=\"text\" name=\"" + Escape(name) + "\" value=\"" +
         Escape(value) + "\"" + (required ? " required" : "") + "></label>";
}

std::string Date(std::int64_t unixSeconds) {
  // Zero and negative times show as a dash, not as a date in 1970 or earlier.
  if (unixSeconds <= 0) return "-";
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // gmtime_r fills the caller's own struct, whereas gmtime shares one buffer between threads. For
  // example, 86400 gives "1970-01-02 00:00 UTC", 20 characters that fit the buffer with room to
  // spare.
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

}  // namespace rask::server::console::html
