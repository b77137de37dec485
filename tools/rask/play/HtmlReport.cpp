/*
 * Builds the report as one string, from the outcome down to the transcript. Values are read from
 * the summary through Get, Text and Part, which put a default in place of a missing or mistyped
 * member, so an incomplete summary still gives a whole page. Text from the summary or the
 * transcript passes through HtmlEscape before it joins the markup, while numbers are formatted
 * directly. The table of scripts and the latency chart read the same part of the summary.
 */
#include "tools/rask/play/HtmlReport.h"

#include <algorithm>
#include <cstdio>

#include "platform/common/HtmlText.h"

namespace rask::play {

namespace {

std::string Number(double value, const char* format = "%.2f") {
  // snprintf cuts the text to 31 characters and a terminator, so a huge value is shortened rather
  // than overrunning the buffer.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A value of the summary, or the fallback when it is missing or of another type.
template <class T>
T Get(const nlohmann::json& object, const char* key, T fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  try {
    // A string where a number is wanted throws and gives the fallback, but numbers convert among
    // themselves: 2.7 read as int gives 2.
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}

std::string Text(const nlohmann::json& object, const char* key) { return Get<std::string>(object, key, ""); }

// A member that is an object (or an array, as `shape` is), else an empty one of that shape.
nlohmann::json Part(const nlohmann::json& object, const char* key,
                    nlohmann::json shape = nlohmann::json::object()) {
  if (object.is_object()) {
    const auto it = object.find(key);
    // The match is on the exact JSON type, and the caller gets a copy.
    if (it != object.end() && it->type() == shape.type()) return *it;
  }
  // Clearing keeps the type, so an array shape comes back as an empty array.
  shape.clear();
  return shape;
}

constexpr const char* kStyle =
    "body{font-family:system-ui,sans-serif;margin:1.5rem auto;max-width:64rem;color:#1d232a;padding:0 1rem}"
    "h1{font-size:1.5rem}h2{font-size:1.15rem;margin-top:2rem}"
    "table{border-collapse:collapse}th,td{text-align:left;padding:.3rem .7rem;border-bottom:1px solid "
    "#e1e4e8}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    ".ok{color:#2e8b57;font-weight:600}.bad{color:#b3402f;font-weight:600}"
    "pre{background:#f4f5f7;padding:.8rem;overflow:auto;font-size:.8rem;max-height:40rem}"
    "svg text{font-size:11px;font-family:system-ui,sans-serif}";

// One horizontal group of bars per script: p50, p95 and p99 in milliseconds.
std::string LatencyChart(const nlohmann::json& scripts) {
  struct Bars {
    std::string Script;
    double P50, P95, P99;
  };
  std::vector<Bars> rows;
  double top = 0;
  for (const auto& [name, values] : scripts.items()) {
    const nlohmann::json latency = Part(values, "latencyMs");
    rows.push_back({name, Get<double>(latency, "p50", 0), Get<double>(latency, "p95", 0),
                    Get<double>(latency, "p99", 0)});
    // The largest value over all scripts sets one scale, so bars can be compared between groups.
    top = std::max({top, rows.back().P50, rows.back().P95, rows.back().P99});
  }
  if (rows.empty()) return "<p>No requests.</p>";
  // When every latency is zero, this keeps the bar lengths from dividing by zero.
  if (top <= 0) top = 1;
  // Three bars of 7 and a gap of 10 make a group 31 high, so two scripts need 2 * 31 + 30 = 92
  // pixels.
  const int label = 170, width = 560, bar = 7, group = 3 * bar + 10;
  const int height = static_cast<int>(rows.size()) * group + 30;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"latency per script\" "
      "width=\"" +
      std::to_string(label + width + 80) + "\" height=\"" + std::to_string(height) + "\">";
  const char* colours[] = {"#2f6fb3", "#d68910", "#b3402f"};
  const char* names[] = {"p50", "p95", "p99"};
  for (int i = 0; i < 3; ++i) {
    const int x = label + i * 70;
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"4\" width=\"10\" height=\"10\" fill=\"" + colours[i] +
           "\"/><text x=\"" + std::to_string(x + 14) + "\" y=\"13\">" + names[i] + " ms</text>";
  }
  // The groups start below the legend, whose squares end at y 14.
  int y = 24;
  for (const auto& row : rows) {
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 2 * bar) + "\">" + HtmlEscape(row.Script) + "</text>";
    const double values[] = {row.P50, row.P95, row.P99};
    for (int i = 0; i < 3; ++i) {
      // With a top of 200 ms, a value of 50 gives 50 / 200 * 560 = 140 pixels. The minimum of one
      // pixel keeps a zero visible.
      const int length = std::max(1, static_cast<int>(values[i] / top * width));
      svg += "<rect x=\"" + std::to_string(label) + "\" y=\"" + std::to_string(y + i * bar) + "\" width=\"" +
             std::to_string(length) + "\" height=\"" + std::to_string(bar - 1) + "\" fill=\"" + colours[i] +
             "\"><title>" + HtmlEscape(row.Script) + " " + names[i] + " " + Number(values[i]) +
             " ms</title></rect>";
    }
    // The p99 figure stands 4 pixels after its own bar. The longest bar ends at 170 + 560 = 730,
    // so its figure starts at 734 and has the remaining 76 pixels of the image.
    svg += "<text x=\"" + std::to_string(label + std::max(1, static_cast<int>(row.P99 / top * width)) + 4) +
           "\" y=\"" + std::to_string(y + 3 * bar - 1) + "\">" + Number(row.P99) + "</text>";
    y += group;
  }
  return svg + "</svg>";
}

}  // namespace

std::string HtmlReport(const nlohmann::json& summary, const std::vector<TranscriptEntry>& transcript) {
  // A summary without an exit status counts as failed.
  const int exitStatus = Get<int>(summary, "exitStatus", 1);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>rask play report</title>"
      "<style>" +
      std::string(kStyle) + "</style></head><body><h1>rask play report</h1>";
  page += "<p id=\"outcome\" class=\"" + std::string(exitStatus == 0 ? "ok" : "bad") + "\">" +
          (exitStatus == 0 ? "Every player finished every flow." : "Not every player finished every flow.") +
          "</p><table>";
  // The value goes in as markup, unescaped, so that the Stopped row can pass a span; callers must
  // escape any text themselves.
  const auto fact = [&](const char* name, const std::string& value) {
    page += "<tr><th>" + std::string(name) + "</th><td>" + value + "</td></tr>";
  };
  fact("Players", std::to_string(Get<int>(summary, "playersSucceeded", 0)) + " of " +
                      std::to_string(Get<int>(summary, "players", 0)) + " succeeded");
  fact("Server", HtmlEscape(Text(summary, "server")) +
                     (Get<bool>(summary, "embeddedServer", false) ? " (embedded)" : ""));
  fact("Seed", std::to_string(Get<std::uint64_t>(summary, "seed", 0)));
  fact("Requests", std::to_string(Get<std::uint64_t>(summary, "requests", 0)));
  fact("Wall time", Number(Get<double>(summary, "wallSeconds", 0), "%.1f") + " s");
  if (!Text(summary, "fatal").empty())
    fact("Stopped", "<span class=\"bad\">" + HtmlEscape(Text(summary, "fatal")) + "</span>");
  page += "</table>";

  page +=
      "<h2>Flows</h2><table "
      "id=\"flows\"><tr><th>flow</th><th>completed</th><th>failed</th><th>skipped</th></tr>";
  // items() refers to the object it is called on, so the copy needs a name that outlives the loop.
  const nlohmann::json flows = Part(summary, "flows");
  for (const auto& [name, counts] : flows.items()) {
    const int failed = Get<int>(counts, "failed", 0);
    page += "<tr><td>" + HtmlEscape(name) + "</td><td class=\"n\">" +
            std::to_string(Get<int>(counts, "completed", 0)) + "</td><td class=\"n" +
            (failed > 0 ? " bad" : "") + "\">" + std::to_string(failed) + "</td><td class=\"n\">" +
            std::to_string(Get<int>(counts, "skipped", 0)) + "</td></tr>";
  }
  page += "</table>";

  const nlohmann::json scripts = Part(summary, "scripts");
  page +=
      "<h2>Requests per script</h2><table "
      "id=\"scripts\"><tr><th>script</th><th>requests</th><th>answered</th>"
      "<th>cancelled</th><th>p50 ms</th><th>p95 ms</th><th>p99 ms</th><th>max ms</th></tr>";
  for (const auto& [name, values] : scripts.items()) {
    const nlohmann::json latency = Part(values, "latencyMs");
    page += "<tr><td>" + HtmlEscape(name) + "</td>";
    // These keys, and the latency keys after them, must stay in the order of the header cells
    // above.
    for (const char* key : {"requests", "answered", "cancelled"}) {
      page += "<td class=\"n\">" + std::to_string(Get<std::uint64_t>(values, key, 0)) + "</td>";
    }
    for (const char* key : {"p50", "p95", "p99", "max"}) {
      page += "<td class=\"n\">" + Number(Get<double>(latency, key, 0)) + "</td>";
    }
    page += "</tr>";
  }
  page += "</table><h2>Latency per script</h2>" + LatencyChart(scripts);

  page += "<h2>Errors by kind</h2><table id=\"errors\"><tr><th>kind</th><th>count</th></tr>";
  const nlohmann::json byKind = Part(summary, "errorsByKind");
  for (const auto& [kind, count] : byKind.items()) {
    // Only a count stored as an unsigned integer is shown; a negative or fractional one prints as
    // 0.
    page += "<tr><td>" + HtmlEscape(kind) + "</td><td class=\"n\">" +
            std::to_string(count.is_number_unsigned() ? count.get<std::uint64_t>() : 0) + "</td></tr>";
  }
  page += "</table>";
  // A missing list comes back as an empty array, which leaves the detail table out.
  const nlohmann::json errors = Part(summary, "errors", nlohmann::json::array());
  if (errors.is_array() && !errors.empty()) {
    page += "<table><tr><th>kind</th><th>script</th><th>detail</th><th>count</th></tr>";
    for (const auto& error : errors) {
      page += "<tr><td>" + HtmlEscape(Text(error, "kind")) + "</td><td>" + HtmlEscape(Text(error, "script")) +
              "</td><td>" + HtmlEscape(Text(error, "detail")) + "</td><td class=\"n\">" +
              std::to_string(Get<std::uint64_t>(error, "count", 0)) + "</td></tr>";
    }
    page += "</table>";
  }
  const nlohmann::json failed = Part(summary, "failedPlayers", nlohmann::json::array());
  if (failed.is_array() && !failed.empty()) {
    page +=
        "<h2>Players who did not "
        "finish</h2><table><tr><th>player</th><th>account</th><th>flow</th><th>step</th>"
        "<th>why</th></tr>";
    for (const auto& player : failed) {
      page += "<tr><td>" + std::to_string(Get<int>(player, "player", 0)) + "</td><td>" +
              HtmlEscape(Text(player, "account")) + "</td><td>" + HtmlEscape(Text(player, "flow")) +
              "</td><td>" + HtmlEscape(Text(player, "step")) + "</td><td>" + HtmlEscape(Text(player, "why")) +
              "</td></tr>";
    }
    page += "</table>";
  }

  page += "<h2>Transcript of player 1</h2><pre id=\"transcript\">";
  // Each entry is formatted first and escaped afterwards, so markup inside it shows as text; the
  // pre element keeps the line breaks.
  for (const auto& entry : transcript) page += HtmlEscape(TranscriptWriter::Format(entry)) + "\n";
  return page + "</pre></body></html>\n";
}

}  // namespace rask::play
