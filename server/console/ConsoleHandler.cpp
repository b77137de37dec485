/*
 * Answers the operator console's HTTP requests and carries its changes to the store. Handle checks
 * the peer address, looks up the session behind the cookie, gathers the fields into a Call and
 * passes it to Route, which serves the reads itself and hands POSTs to SignIn or Change. Change
 * tests the session and CSRF token once, and the change methods behind it rely on that. Those
 * methods work to a Result, write their audit line only on success and let Outcome turn the Result
 * into a page.
 */
#include "server/console/ConsoleHandler.h"

#include <arpa/inet.h>

#include <charconv>
#include <optional>

#include "platform/common/FormEncoding.h"
#include "server/app/AdminOperations.h"
#include "server/console/ConsolePages.h"
#include "server/console/Html.h"
#include "server/handlers/FieldReader.h"

namespace rask::server::console {

namespace {

// Nothing of the console runs in a frame, loads from elsewhere or is kept in a cache.
void Harden(HttpResponse& response) {
  // form-action, frame-ancestors and base-uri do not fall back to default-src, so they have to be
  // named here. Inline scripts and styles are blocked too, which is why pages must load theirs
  // from /static/.
  response.Headers.emplace_back(
      "Content-Security-Policy",
      "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
      "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  response.Headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.Headers.emplace_back("Referrer-Policy", "no-referrer");
  response.Headers.emplace_back("X-Frame-Options", "DENY");
}

// Pages carry CSRF tokens and account data, hence no-store; static files and redirects do not go
// through here.
HttpResponse Html(int status, const html::PageFrame& frame, const std::string& body) {
  HttpResponse response{status, html::Page(frame, body), "text/html; charset=utf-8", {}};
  response.Headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// 303 makes the browser fetch the target with GET even after a POST, so reloading the next page
// does not send the form again.
HttpResponse Redirect(const std::string& to) {
  HttpResponse response{303, "", "text/plain; charset=utf-8", {}};
  response.Headers.emplace_back("Location", to);
  return response;
}

// Addresses the ban list can hold: an IPv4 or IPv6 literal.
bool IsAddress(const std::string& text) {
  // Sixteen bytes hold the larger of the two results, an IPv6 address. inet_pton returns 1 only
  // for a well-formed literal, so host names and empty text fail both tries.
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// An address ban is a ban entry under a name no account can have (account
// names hold no ":"): the start-up ban list hands every client the entries of
// its own address.
constexpr std::string_view kAddressBanPrefix = "ip:";
// The bans page posts this full name back to Unban, which recognises an address ban by the prefix.
std::string AddressBanName(const std::string& address) { return std::string(kAddressBanPrefix) + address; }

// Accepts the text only if all of it is one number that fits 32 bits: "12" and "-5" pass, while
// "12x" stops early at the x, "+5" and " 5" do not parse, and "3000000000" is out of range.
std::optional<std::int32_t> WholeNumber(const std::string& text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The state of one request, handed down from Handle by reference. It refers to the HttpRequest
// without copying it, so it must not outlive the call to Handle.
struct ConsoleHandler::Call {
  const HttpRequest& request;
  net::FormFields form;  // the POST body's fields, or the query's
  std::optional<Session> session;

  // A missing field and an empty one look the same to the callers.
  std::string Field(std::string_view name) const { return net::FieldValue(form, name).value_or(""); }
  // Works with or without a session: signed out, the operator name and CSRF token stay at the
  // frame's defaults.
  html::PageFrame Frame(std::string title, std::string notice = {}, bool error = false) const {
    html::PageFrame frame;
    frame.Title = std::move(title);
    if (session) {
      frame.Operator = session->Operator;
      frame.CsrfToken = session->CsrfToken;
    }
    frame.Notice = std::move(notice);
    frame.NoticeIsError = error;
    return frame;
  }
  // Csrf and Operator dereference the session unchecked, so call them only behind the session test
  // in Route or Change.
  const std::string& Csrf() const { return session->CsrfToken; }
  const std::string& Operator() const { return session->Operator; }
};

HttpResponse ConsoleHandler::Handle(const HttpRequest& request) {
  HttpResponse response;
  if (!IsLoopbackAddress(request.PeerAddress)) {
    // The console listens on loopback only; this is the second lock on that door.
    response = {403, "The console answers this machine only.\n", "text/plain; charset=utf-8", {}};
  } else {
    Call call{request, {}, parts.Sessions.Find(CookieValue(request.Cookie, kSessionCookie))};
    if (request.Method == "POST") {
      auto fields = net::DecodeForm(request.Body);
      // A body that does not decode leaves the form empty: SignIn then sees an empty name and
      // password, and Change an empty CSRF token.
      if (fields) call.form = std::move(fields).Value();
    } else {
      for (const auto& [name, value] : request.Query) call.form.push_back({name, value});
    }
    response = Route(call);
  }
  // Runs on the one way out, so the 403 for other machines gets these headers as well.
  Harden(response);
  return response;
}

HttpResponse ConsoleHandler::Route(Call& call) {
  const std::string& path = call.request.Path;
  const bool post = call.request.Method == "POST";
  // Any method but POST is treated as a read, so nothing in this branch may change the store.
  if (!post) {
    // Files come before the session test so that the sign-in page can load its style sheet while
    // nobody is signed in.
    if (auto file = parts.Files.find(path); file != parts.Files.end()) {
      HttpResponse response{200, file->second.Body, file->second.ContentType, {}};
      response.Headers.emplace_back("Cache-Control", "max-age=300");
      return response;
    }
    if (path == "/signin") {
      if (call.session) return Redirect("/account");
      return Html(200, call.Frame("Sign in"), pages::SignIn());
    }
    // Below this test call.session is set, which the Csrf calls need. The JSON path answers 403
    // because a script would follow a redirect and receive the sign-in page instead of data.
    if (!call.session) {
      if (path == "/metrics.json") return {403, "{\"error\":\"sign in first\"}", "application/json", {}};
      return Redirect("/signin");
    }
    if (path == "/" || path == "/account") return AccountPage(call);
    if (path == "/tickets") {
      auto tickets = parts.Data.ListTickets(true);
      if (!tickets) return Html(500, call.Frame("Tickets", tickets.ErrorText(), true), "");
      return Html(200, call.Frame("Open tickets"), pages::Tickets(tickets.Value(), call.Csrf()));
    }
    if (path == "/bans") {
      auto bans = parts.Data.ListBans();
      if (!bans) return Html(500, call.Frame("Bans", bans.ErrorText(), true), "");
      return Html(200, call.Frame("Bans"), pages::Bans(bans.Value(), call.Csrf()));
    }
    if (path == "/flagged-coins") {
      auto flags = parts.Data.ListCoinFlags(1000);
      if (!flags) return Html(500, call.Frame("Flagged coins", flags.ErrorText(), true), "");
      return Html(200, call.Frame("Flagged coins"), pages::FlaggedCoins(flags.Value()));
    }
    if (path == "/settings") {
      auto limit = parts.Data.GetSetting(kSettingUserLimit);
      auto version = parts.Data.GetSetting(kSettingGameVersion);
      // Two levels: a failed Result is a store error, while an empty optional inside a good one is
      // a setting never stored, shown as "0" or as empty text.
      if (!limit || !version) return Html(500, call.Frame("Settings", "the store failed", true), "");
      return Html(200, call.Frame("Settings"),
                  pages::Settings(limit.Value().value_or("0"), version.Value().value_or(""), call.Csrf()));
    }
    if (path == "/metrics") {
      // One flag decides both the script tag and the canvases in the page, so they agree. Deferred
      // scripts run in document order, so chart.js is ready before metrics.js starts.
      const bool charts = parts.Files.contains("/static/chart.js");
      html::PageFrame frame = call.Frame("Metrics");
      frame.Scripts = std::string(charts ? "<script src=\"/static/chart.js\" defer></script>" : "") +
                      "<script src=\"/static/metrics.js\" defer></script>";
      return Html(200, frame, pages::Metrics(charts));
    }
    if (path == "/metrics.json") {
      // Used when ServerMetrics is null, so the sampler gets an object in either case; static, so
      // it is built once.
      static const Metrics none;
      return {200,
              sampler.Json(parts.ServerMetrics ? *parts.ServerMetrics : none, parts.NowMillis()),
              "application/json",
              {{"Cache-Control", "no-store"}}};
    }
    return Html(404, call.Frame("Not found"), pages::BackLink("/account", "Accounts"));
  }
  // Must stay ahead of Change, which demands a session that someone signing in does not have yet.
  if (path == "/signin") return SignIn(call);
  return Change(call);
}

HttpResponse ConsoleHandler::SignIn(Call& call) {
  const std::string name = call.Field("name");
  auto outcome = parts.Operators.SignIn(name, call.Field("password"));
  if (!outcome)
    return Html(500, call.Frame("Sign in", "The store failed; try again.", true), pages::SignIn());
  if (outcome.Value() == SignInOutcome::Locked) {
    parts.Audit.Write(name, "sign-in refused", "", "locked after repeated failures");
    return Html(429, call.Frame("Sign in", "Too many failed sign-ins for this name: try again later.", true),
                pages::SignIn());
  }
  if (outcome.Value() == SignInOutcome::Refused || outcome.Value() == SignInOutcome::Unknown) {
    // A name that is no operator's may be a password typed into the wrong field: it is not written down.
    const bool known = outcome.Value() == SignInOutcome::Refused;
    parts.Audit.Write(known ? name : "-", "sign-in failed", "", known ? "" : "no such operator");
    // A wrong password and an unknown name get the same status and text; only the audit log tells
    // them apart.
    return Html(401, call.Frame("Sign in", "Wrong name or password.", true), pages::SignIn());
  }
  // A fresh session at every sign-in: a token known before it is worth nothing after.
  if (call.session) parts.Sessions.Close(call.session->Token);
  auto session = parts.Sessions.Open(name);
  if (!session) return Html(500, call.Frame("Sign in", "Cannot open a session.", true), pages::SignIn());
  parts.Audit.Write(name, "sign-in", "", "");
  HttpResponse response = Redirect("/account");
  // Replaces the browser's earlier cookie, whose session was closed above.
  response.Headers.emplace_back("Set-Cookie", ConsoleSessions::CookieFor(session.Value()));
  return response;
}

HttpResponse ConsoleHandler::Change(Call& call) {
  const std::string& path = call.request.Path;
  // The gate for all changes: a new one belongs below it, in the list of paths. Without a session
  // the token comparison is skipped, and there is no operator to name in the audit log.
  if (!call.session || !SameSecret(call.Field("csrf"), call.session->CsrfToken)) {
    if (call.session) parts.Audit.Write(call.Operator(), "refused", path, "no valid CSRF token");
    html::PageFrame frame = call.Frame("Refused",
                                       "Refused: a change needs a signed-in operator and the page's "
                                       "CSRF token. Reload the page and try again.",
                                       true);
    return Html(403, frame, pages::BackLink("/signin", "Sign in"));
  }
  if (path == "/signout") {
    parts.Audit.Write(call.Operator(), "sign-out", "", "");
    // Clearing the cookie alone would only make this browser forget a token that still worked, so
    // the session ends on the server too. The Call has its own copy of the session.
    parts.Sessions.Close(call.session->Token);
    HttpResponse response = Redirect("/signin");
    response.Headers.emplace_back("Set-Cookie", ConsoleSessions::ClearingCookie());
    return response;
  }
  if (path == "/ban") return Ban(call);
  if (path == "/ban-address") return BanAddress(call);
  if (path == "/unban") return Unban(call);
  if (path == "/answer") return Answer(call);
  if (path == "/close") return Close(call);
  if (path == "/user-limit") return UserLimit(call);
  if (path == "/game-version") return GameVersion(call);
  return Html(404, call.Frame("Not found"), pages::BackLink("/account", "Accounts"));
}

HttpResponse ConsoleHandler::AccountPage(Call& call) {
  const std::string name = call.Field("name");
  // Built first, so the search form, filled with the name asked for, also stands on the error
  // pages.
  std::string body = pages::AccountSearch(name);
  if (name.empty()) return Html(200, call.Frame("Accounts"), body);
  auto account = parts.Data.FindAccountByName(name);
  if (!account) return Html(500, call.Frame("Accounts", account.ErrorText(), true), body);
  if (!account.Value())
    return Html(404, call.Frame("Accounts", "No account named " + name + ".", true), body);
  pages::AccountView view{*account.Value(), {}, {}, {}};
  // A negative ClanId means no clan. A failed clan lookup does not fail the page; AccountDetails
  // then shows just the clan's number.
  if (view.Holder.ClanId >= 0) {
    if (auto clan = parts.Data.FindClan(view.Holder.ClanId); clan) view.HolderClan = clan.Value();
  }
  // Looks up the name as the account holds it, not as the operator typed it.
  auto ban = parts.Data.FindBan(view.Holder.Name);
  auto tickets = parts.Data.ListTickets(false);
  if (!ban || !tickets) return Html(500, call.Frame("Accounts", "The store failed.", true), body);
  view.CurrentBan = ban.Value();
  // The list covers all accounts and is filtered here by account id. Matches are moved out, so the
  // list is not to be used afterwards.
  for (auto& t : tickets.Value()) {
    if (t.AccountId == view.Holder.Id) view.OwnTickets.push_back(std::move(t));
  }
  return Html(200, call.Frame("Account " + view.Holder.Name),
              body + pages::AccountDetails(view, call.Csrf()));
}

namespace {

// The page after a change: what was done (or why not) and the way back.
HttpResponse Outcome(const html::PageFrame& frame, const Result<std::string>& done, const std::string& back,
                     const std::string& backText) {
  html::PageFrame shown = frame;
  if (done) {
    // Trailing line breaks are cut for display; the empty test ends the loop when the text is
    // nothing else.
    shown.Notice = done.Value();
    while (!shown.Notice.empty() && shown.Notice.back() == '\n') shown.Notice.pop_back();
  } else {
    shown.Notice = "Not done: " + done.ErrorText();
    shown.NoticeIsError = true;
  }
  // The error code picks the status: "no account named x" is NotFound and gives 404, a rejected
  // reason that is Invalid gives 400, and codes not listed here give 500.
  const int status = done                                     ? 200
                     : done.Err().Code == ErrorCode::Invalid  ? 400
                     : done.Err().Code == ErrorCode::NotFound ? 404
                                                              : 500;
  return Html(status, shown, pages::BackLink(back, backText));
}

// Encoded so that a name containing & or # stays one query value.
std::string AccountHref(const std::string& name) { return "/account?name=" + net::PercentEncode(name); }

}  // namespace

HttpResponse ConsoleHandler::Ban(Call& call) {
  const std::string name = call.Field("name");
  const std::string reason = call.Field("reason");
  // Browsers leave an unticked checkbox out of the form, so any value means ticked.
  const bool withAddress = !call.Field("with-address").empty();
  auto done = [&]() -> Result<std::string> {
    // The reason is checked before the store is touched. The first step to fail ends the lambda,
    // and its error becomes the page's notice.
    RASK_TRY(CheckShownText(reason, "the reason", limit::Reason));
    RASK_TRY_ASSIGN(const auto account, parts.Data.FindAccountByName(name));
    if (!account) return MakeError(ErrorCode::NotFound, "no account named " + name);
    // The type needs its namespace because the member function Ban hides it here. With no saved
    // address Ip stays empty and the message names the account alone.
    const server::Ban ban{account->Name, reason, withAddress ? account->SavedIp : "", call.Operator(), 0};
    RASK_TRY(parts.Data.AddBan(ban));
    return "Banned " + ban.Name + (ban.Ip.empty() ? "" : " and " + ban.Ip) + ".";
  }();
  if (done) parts.Audit.Write(call.Operator(), "ban", name, reason + (withAddress ? " (with address)" : ""));
  return Outcome(call.Frame("Ban"), done, AccountHref(name), "Back to " + name);
}

HttpResponse ConsoleHandler::BanAddress(Call& call) {
  const std::string address = call.Field("address");
  const std::string reason = call.Field("reason");
  auto done = [&]() -> Result<std::string> {
    if (!IsAddress(address)) return MakeError(ErrorCode::Invalid, "not an IPv4 or IPv6 address: " + address);
    RASK_TRY(CheckShownText(reason, "the reason", limit::Reason));
    // The address goes in twice: behind the prefix as the entry's name, which Unban uses, and
    // plain as the entry's Ip.
    RASK_TRY(parts.Data.AddBan({AddressBanName(address), reason, address, call.Operator(), 0}));
    return "Banned the address " + address + ".";
  }();
  if (done) parts.Audit.Write(call.Operator(), "ban address", address, reason);
  return Outcome(call.Frame("Ban"), done, "/bans", "Back to the bans");
}

HttpResponse ConsoleHandler::Unban(Call& call) {
  const std::string name = call.Field("name");
  auto done = admin::UnbanAccount(parts.Data, name);
  if (done) parts.Audit.Write(call.Operator(), "unban", name, "");
  // One path lifts both kinds of ban. An address entry has no account page, so its way back is the
  // ban list.
  const bool address = name.starts_with(kAddressBanPrefix);
  return Outcome(call.Frame("Unban"), done, address ? "/bans" : AccountHref(name),
                 address ? "Back to the bans" : "Back to " + name);
}

HttpResponse ConsoleHandler::Answer(Call& call) {
  const auto id = WholeNumber(call.Field("ticket"));
  const std::string answer = call.Field("answer");
  Result<std::string> done = id ? admin::AnswerTicket(parts.Data, *id, answer, call.Operator())
                                : Result<std::string>(MakeError(ErrorCode::Invalid, "no ticket number"));
  // done holds a value only if id did, so reading *id is valid here; Close and UserLimit rely on
  // the same rule.
  if (done) parts.Audit.Write(call.Operator(), "answer ticket", "#" + std::to_string(*id), answer);
  return Outcome(call.Frame("Answer"), done, "/tickets", "Back to the tickets");
}

HttpResponse ConsoleHandler::Close(Call& call) {
  const auto id = WholeNumber(call.Field("ticket"));
  auto done = [&]() -> Result<std::string> {
    if (!id) return MakeError(ErrorCode::Invalid, "no ticket number");
    // The ticket is read first because CloseTicket also wants the id of the account it belongs to.
    RASK_TRY_ASSIGN(const auto ticket, parts.Data.FindTicket(*id));
    if (!ticket || ticket->Closed)
      return MakeError(ErrorCode::NotFound, "no open ticket #" + std::to_string(*id));
    RASK_TRY_ASSIGN(const auto closed, parts.Data.CloseTicket(ticket->AccountId, *id));
    // Covers a ticket that went away between the lookup and this call, for instance through
    // another operator.
    if (closed == WriteOutcome::NotFound)
      return MakeError(ErrorCode::NotFound, "no open ticket #" + std::to_string(*id));
    return "Closed ticket #" + std::to_string(*id) + ".";
  }();
  if (done) parts.Audit.Write(call.Operator(), "close ticket", "#" + std::to_string(*id), "");
  return Outcome(call.Frame("Close"), done, "/tickets", "Back to the tickets");
}

HttpResponse ConsoleHandler::UserLimit(Call& call) {
  const auto limit = WholeNumber(call.Field("limit"));
  // Only the number's form is tested here; whatever else SetUserLimit refuses comes back through
  // the same Result.
  Result<std::string> done =
      limit ? admin::SetUserLimit(parts.Data, *limit)
            : Result<std::string>(MakeError(ErrorCode::Invalid, "the user limit is a whole number"));
  if (done) parts.Audit.Write(call.Operator(), "user limit", std::to_string(*limit), "");
  return Outcome(call.Frame("User limit"), done, "/settings", "Back to the settings");
}

HttpResponse ConsoleHandler::GameVersion(Call& call) {
  const std::string version = call.Field("version");
  auto done = admin::SetGameVersion(parts.Data, version);
  if (done) parts.Audit.Write(call.Operator(), "game version", version, "");
  return Outcome(call.Frame("Game version"), done, "/settings", "Back to the settings");
}

}  // namespace rask::server::console
