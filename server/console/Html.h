#pragma once
// The few HTML pieces the console's pages are made of. Every text that comes
// from a player, an operator or the store goes through Escape.

#include <cstdint>
#include <string>
#include <string_view>

namespace rask::server::console::html {

// HtmlEscape, under the name the pages use.
std::string Escape(std::string_view text);

// A whole page: the menu (when someone is signed in, with the sign-out
// button carrying the CSRF token), a title, a notice and the body.
struct PageFrame {
  std::string Title;
  std::string Operator;   // empty: not signed in, no menu
  std::string CsrfToken;  // for the sign-out form
  std::string Notice;     // plain text, shown above the body; empty: none
  bool NoticeIsError = false;
  std::string Scripts;  // extra <script src=...> tags (trusted)
};
std::string Page(const PageFrame& frame, const std::string& body);

// A POST form to `action` with the hidden CSRF field and a submit button;
// `fields` is trusted HTML of its inputs.
std::string Form(std::string_view action, std::string_view csrfToken, const std::string& fields,
                 std::string_view button, std::string_view formClass = "");
std::string HiddenField(std::string_view name, std::string_view value);
std::string TextField(std::string_view name, std::string_view label, std::string_view value = {},
                      bool required = true);

std::string Date(std::int64_t unixSeconds);

}  // namespace rask::server::console::html
