/*
 * Builds the HTML bodies of the console's pages as strings from data the handler has already
 * loaded; nothing here reads the store. Text from accounts, tickets and bans has to be escaped
 * where it is joined into markup, since the pieces are concatenated as they are. The forms post to
 * the paths that ConsoleHandler's Change dispatches on, and their field names must match those its
 * methods read.
 */
#include "server/console/ConsolePages.h"

#include "platform/common/FormEncoding.h"
#include "server/console/Html.h"

namespace rask::server::console::pages {

namespace {

using html::Escape;

// A status without a case of its own shows as "normal", so a new one needs a line here to be
// visible.
const char* RoleName(AccountStatus status) {
  switch (status) {
    case AccountStatus::Admin:
      return "admin";
    case AccountStatus::Moderator:
      return "moderator";
    case AccountStatus::Banned:
      return "banned";
    default:
      return "normal";
  }
}

// Escapes the label but not the value, which may already hold markup: callers must escape it
// first. The id is inserted as it is, so pass fixed text only.
std::string Row(const std::string& label, const std::string& escapedValue, const std::string& id = {}) {
  return "<tr><th>" + Escape(label) + "</th><td" + (id.empty() ? "" : " id=\"" + id + "\"") + ">" +
         escapedValue + "</td></tr>";
}

std::string AccountLink(const std::string& name) {
  // Two encodings for two places: the link's name is percent-encoded for the URL and then escaped
  // for the attribute, while the visible text is only escaped. For "a&b" the query reads
  // name=a%26b.
  return "<a href=\"/account?name=" + Escape(net::PercentEncode(name)) + "\">" + Escape(name) + "</a>";
}

// Shared by the ticket list and the account page, which can also hold closed tickets; those show
// without forms.
std::string TicketBlock(const Ticket& t, const std::string& csrf) {
  std::string block = "<section class=\"ticket\" id=\"ticket-" + std::to_string(t.Id) + "\"><h3>#" +
                      std::to_string(t.Id) + " " + Escape(t.Title) + "</h3><p class=\"meta\">from " +
                      AccountLink(t.Name) + ", " + html::Date(t.CreatedAt) + (t.Closed ? ", closed" : "") +
                      "</p><p class=\"content\">" + Escape(t.Content) + "</p>";
  if (!t.Answer.empty()) {
    block += "<p class=\"answer\">answer by " + Escape(t.AnsweredBy) + ": " + Escape(t.Answer) + "</p>";
  }
  if (!t.Closed) {
    // Answer and Close are separate forms, and a browser sends only the fields of the one
    // submitted, so both carry the ticket number.
    const std::string id = html::HiddenField("ticket", std::to_string(t.Id));
    block += html::Form("/answer", csrf,
                        id + "<label>Answer <textarea name=\"answer\" required maxlength=\"2000\"></textarea>"
                             "</label>",
                        "Answer");
    block += html::Form("/close", csrf, id, "Close", "inline");
  }
  return block + "</section>";
}

}  // namespace

std::string SignIn() {
  // Written out without html::Form, which wants a CSRF token: before sign-in there is no session
  // to take one from.
  return "<form method=\"post\" action=\"/signin\" id=\"signin\">"
         "<label>Operator <input type=\"text\" name=\"name\" autocomplete=\"username\" required></label>"
         "<label>Password <input type=\"password\" name=\"password\" autocomplete=\"current-password\" "
         "required></label><button type=\"submit\">Sign in</button></form>";
}

std::string AccountSearch(const std::string& name) {
  // A GET form, so the result has the same /account?name= address that AccountLink produces and
  // can be reloaded freely.
  return "<form method=\"get\" action=\"/account\" id=\"find\">" + html::TextField("name", "Account", name) +
         "<button type=\"submit\">Find</button></form>";
}

std::string AccountDetails(const AccountView& view, const std::string& csrf) {
  const Account& a = view.Holder;
  std::string status = RoleName(a.Status);
  // A ban entry outranks the stored status: a moderator with an entry shows as "banned".
  if (view.CurrentBan) status = "banned";
  std::string clan = "none";
  // Shows "Name (#12)" when the clan was found and "#12" when it was not. The name is escaped here
  // because Row will not do it.
  if (a.ClanId >= 0) {
    clan = view.HolderClan ? Escape(view.HolderClan->Name) + " (#" + std::to_string(a.ClanId) + ")"
                           : "#" + std::to_string(a.ClanId);
  }
  std::string body = "<table class=\"account\">";
  body += Row("Name", Escape(a.Name), "account-name");
  body += Row("Nick", Escape(a.Nick), "account-nick");
  body += Row("Status", Escape(status), "account-status");
  body +=
      Row("E-mail", a.Email.empty() ? "none" : Escape(a.Email) + (a.EmailVerified ? "" : " (not verified)"));
  body += Row("Coins", std::to_string(a.Coins), "account-coins");
  body += Row("Purchases", a.Purchases.empty() ? "none" : Escape(a.Purchases));
  // PlayTime is in seconds: 3725 shows as 62 min 5 s.
  body +=
      Row("Play time", std::to_string(a.PlayTime / 60) + " min " + std::to_string(a.PlayTime % 60) + " s");
  body += Row("Kills / deaths / score",
              std::to_string(a.Kills) + " / " + std::to_string(a.Deaths) + " / " + std::to_string(a.Score));
  body += Row("Clan", clan);
  body += Row("Last address", a.SavedIp.empty() ? "none" : Escape(a.SavedIp));
  body += Row("Created", html::Date(a.CreatedAt));
  body += "</table>";

  const std::string name = html::HiddenField("name", a.Name);
  // Offers either Unban or Ban, never both, depending on the ban entry and not on the account's
  // status.
  if (view.CurrentBan) {
    body += "<p class=\"ban\">Banned " + html::Date(view.CurrentBan->Date) + " by " +
            Escape(view.CurrentBan->By) + ": " + Escape(view.CurrentBan->Reason) +
            (view.CurrentBan->Ip.empty() ? "" : " (address " + Escape(view.CurrentBan->Ip) + ")") + "</p>";
    body += html::Form("/unban", csrf, name, "Unban", "unban");
  } else {
    // The address box starts ticked, so a ban covers the last address too unless the operator
    // clears it.
    body += "<h2>Ban</h2>" +
            html::Form("/ban", csrf,
                       name + html::TextField("reason", "Reason, as the player will see it") +
                           "<label><input type=\"checkbox\" name=\"with-address\" value=\"1\" checked> "
                           "also its last address</label>",
                       "Ban", "ban");
  }
  body += "<h2>Tickets</h2>";
  if (view.OwnTickets.empty()) body += "<p>none</p>";
  for (const auto& t : view.OwnTickets) body += TicketBlock(t, csrf);
  return body;
}

std::string Tickets(const std::vector<Ticket>& tickets, const std::string& csrf) {
  if (tickets.empty()) return "<p>No open tickets.</p>";
  std::string body;
  for (const auto& t : tickets) body += TicketBlock(t, csrf);
  return body;
}

std::string Bans(const std::vector<Ban>& bans, const std::string& csrf) {
  // This form stands above the list so that it is also there when no ban exists yet.
  std::string body = "<h2>Ban an address</h2>" +
                     html::Form("/ban-address", csrf,
                                html::TextField("address", "Address") +
                                    html::TextField("reason", "Reason, as the player will see it"),
                                "Ban address") +
                     "<h2>Bans</h2>";
  if (bans.empty()) return body + "<p>No bans.</p>";
  body +=
      "<table class=\"bans\"><tr><th>Account</th><th>Address</th><th>Date</th><th>By</th><th>Reason</th>"
      "<th></th></tr>";
  for (const auto& ban : bans) {
    body += "<tr><td>" + Escape(ban.Name) + "</td><td>" + Escape(ban.Ip) + "</td><td>" +
            html::Date(ban.Date) + "</td><td>" + Escape(ban.By) + "</td><td>" + Escape(ban.Reason) +
            "</td><td>" + html::Form("/unban", csrf, html::HiddenField("name", ban.Name), "Unban", "inline") +
            "</td></tr>";
  }
  return body + "</table>";
}

std::string FlaggedCoins(const std::vector<CoinFlag>& flags) {
  if (flags.empty()) return "<p>No flagged coin totals.</p>";
  std::string body =
      "<table class=\"flags\"><tr><th>Date</th><th>Account</th><th>Coins</th><th>Refused total</th>"
      "<th>From</th></tr>";
  for (const auto& flag : flags) {
    // Without a name there is nothing to link to, as the account page searches by name; the number
    // is shown instead.
    const std::string account =
        flag.Name.empty() ? "#" + std::to_string(flag.AccountId) : AccountLink(flag.Name);
    body += "<tr><td>" + html::Date(flag.At) + "</td><td>" + account + "</td><td>" +
            std::to_string(flag.CoinsBefore) + "</td><td>" + std::to_string(flag.CoinsAsked) + "</td><td>" +
            Escape(flag.Address) + "</td></tr>";
  }
  return body + "</table>";
}

std::string Settings(const std::string& userLimit, const std::string& gameVersion, const std::string& csrf) {
  // Each setting has its own form, so setting one does not send the other. The fields start with
  // the current values.
  return "<h2>User limit</h2>" +
         html::Form("/user-limit", csrf, html::TextField("limit", "Flag the game reads", userLimit), "Set") +
         "<h2>Game version</h2>" +
         html::Form("/game-version", csrf,
                    html::TextField("version", "Version clients must run", gameVersion), "Set");
}

std::string Metrics(bool charts) {
  std::string body;
  if (charts) {
    body +=
        "<h2>Requests per second</h2><div class=\"chart\"><canvas id=\"rate\"></canvas></div>"
        "<h2>Latency p95 (ms)</h2><div class=\"chart\"><canvas id=\"latency\"></canvas></div>";
  } else {
    body +=
        "<p class=\"notice error\">The chart library is not installed (libjs-chart.js): the numbers "
        "alone are shown.</p>";
  }
  // The table body is sent empty; its rows are left to the metrics script that Route adds to the
  // frame. This part is the same with or without charts.
  return body +
         "<h2>Latest sample</h2><table id=\"latest\"><thead><tr><th>Script</th><th>req/s</th><th>p50 ms</th>"
         "<th>p95 ms</th><th>p99 ms</th></tr></thead><tbody></tbody></table>";
}

std::string BackLink(const std::string& href, const std::string& text) {
  // Escaping makes the link fit for the attribute but does not encode it for a URL; callers do
  // that first, as AccountHref does.
  return "<p><a href=\"" + Escape(href) + "\">" + Escape(text) + "</a></p>";
}

}  // namespace rask::server::console::pages
