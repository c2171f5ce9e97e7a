#include "circuitcheck/report/html_report.hpp"

#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>

#include "circuitcheck/fault_model.hpp"
#include "circuitcheck/report/report_fields.hpp"
#include "circuitcheck/simulated_board.hpp"
#include "circuitcheck/text_output.hpp"
#include "platform/console/utf8.hpp"
#include "platform/port/connector.hpp"

namespace circuitcheck {
namespace {

constexpr int kLastSignalPin = 17;
constexpr int kLastPin = 25;
constexpr int kTopRow = 13;  // pins 1-13; 14-25 below, half a step to the right
constexpr int kPinStep = 50;
// The page's heading lies over the drawing's top band, down on the drawing's own heading, as
// long as the label makes it (four lines at most), so that the drawing stays where it is.
constexpr int kHeadingBand = 96;
constexpr int kTopRowX = 160;
constexpr int kTopRowY = kHeadingBand + 180;
constexpr int kBottomRowY = kTopRowY + 40;
constexpr int kDrawingWidth = 920;
constexpr int kDrawingHeight = kHeadingBand + 335;
constexpr int kHaloRadius = 17;

std::string formatted(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The code points an HTML document must not hold as characters: controls but tab, line
// feed, form feed and carriage return, and the noncharacters.
bool forbidden_in_html(char32_t code) {
  if (code == '\t' || code == '\n' || code == '\f' || code == '\r') return false;
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

std::string escaped(const std::string& text) {
  return html_escaped(text);
}

// An answer pin's role, found by the program's own decoding: each healthy reading with the
// pin's level turned over, and which place of the answer that changes.
std::string answer_role(const Wiring& wiring, int pin) {
  const platform::connector::PinPlace place = platform::connector::place_of(pin);
  const auto turned_over = [&](Reading reading) {
    uint8_t& value = place.reg == platform::Reg::status ? reading.status : reading.control;
    value = static_cast<uint8_t>(value ^ (1u << place.bit));
    return reading;
  };
  const std::vector<SimulatedReading>& healthy = healthy_readings(wiring);
  bool moves_number = false;  // the last place, where the program draws the number
  std::string first_other;    // what another place shows where the pin first changes it
  bool moves_other = false;
  for (const SimulatedReading& r : healthy) {
    const Answer shown = wiring.shown(turned_over(r.reading));
    for (std::size_t i = 0; i < shown.places.size() && i < r.shown.places.size(); ++i) {
      if (shown.places[i] == r.shown.places[i]) continue;
      if (i + 1 == shown.places.size()) {
        moves_number = true;
      } else if (!moves_other) {
        moves_other = true;
        first_other = shown.places[i];
      }
    }
  }
  if (!moves_number && !moves_other) return "";
  // A pin at one level on every good board carries no part of the answer: a status pin the
  // board holds there for the program to read, or a control line it leaves to the PC.
  const bool level = pin_level(healthy.front().reading, pin);
  if (std::all_of(healthy.begin(), healthy.end(),
                  [&](const SimulatedReading& r) { return pin_level(r.reading, pin) == level; })) {
    if (place.reg != platform::Reg::status) return "";
    return level ? "immer 1" : "immer 0";
  }
  if (moves_number) {
    // The first exercise (0 + 0) reads 0: the pin turned over there shows its weight.
    const std::string number = wiring.shown(turned_over(healthy.front().reading)).places.back();
    if (healthy.front().shown.places.back() == "0" && !number.empty() &&
        number.find_first_not_of("0123456789") == std::string::npos) {
      const int weight = std::stoi(number);
      for (int bit = 0; bit < 8; ++bit)
        if (weight == 1 << bit) return "Antwort, Bit " + std::to_string(bit);
    }
    return "Antwort";
  }
  // A digit before the number is its tens; a sign, or nothing, is the sign's place.
  const bool digit =
      !first_other.empty() && first_other.find_first_not_of("0123456789") == std::string::npos;
  return digit ? "Zehner" : "Vorzeichen";
}

std::string svg_text(int x, int y, const std::string& css_class, const std::string& text,
                     const std::string& extra = "") {
  return formatted("<text x=\"%d\" y=\"%d\" class=\"", x, y) + css_class + "\"" + extra + ">" +
         escaped(text) + "</text>\n";
}

// The heading and summary, and the connector with its pins, each signal pin's role beside it.
// Of fixed size, with nothing in it as long as a label, so every pin stays where it is.
std::string drawing(const CheckResult& result, const Diagnosis& diagnosis) {
  const Wiring& wiring = *result.wiring;
  std::map<int, std::string> marks;
  for (const PinMark& mark : marked_pins(diagnosis))
    marks[mark.pin] = mark.words;

  std::string svg = formatted(
      "<svg id=\"connector\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" role=\"img\" "
      "aria-labelledby=\"connector-title\">\n",
      kDrawingWidth, kDrawingHeight, kDrawingWidth, kDrawingHeight);
  svg += "<title id=\"connector-title\">" + escaped(check_heading(result)) + "</title>\n";
  svg += svg_text(20, kHeadingBand + 24, "heading", check_heading(result));
  svg += svg_text(20, kHeadingBand + 52, result.all_right() ? "summary good" : "summary bad",
                  summary_line(result));
  // The D-shaped shell, wider at the top row.
  const int left = pin_spot(1).x;
  const int right = pin_spot(kTopRow).x;
  svg += formatted("<path class=\"shell\" d=\"M %d %d L %d %d L %d %d L %d %d Z\"/>\n", left - 40,
                   kTopRowY - 30, right + 40, kTopRowY - 30, right + 15, kBottomRowY + 30,
                   left - 15, kBottomRowY + 30);
  for (int pin = 1; pin <= kLastPin; ++pin) {
    const PinSpot spot = pin_spot(pin);
    const auto found = marks.find(pin);
    const bool marked = found != marks.end();
    const std::string role = pin <= kLastSignalPin ? pin_role(wiring, pin) : "";
    std::string title = formatted("Pin %d", pin);
    if (!role.empty()) title.append(": ").append(role);
    if (marked) title.append(" – ").append(found->second);
    svg += formatted("<g id=\"pin-%d\" class=\"", pin);
    svg += pin > kLastSignalPin ? "pin ground" : marked ? "pin marked" : "pin";
    svg += formatted("\" transform=\"translate(%d %d)\">", spot.x, spot.y);
    svg += "<title>" + escaped(title) + "</title>";
    if (marked) svg += formatted("<circle class=\"halo\" r=\"%d\"/>", kHaloRadius);
    svg += formatted("<circle r=\"%d\"/>", kPinRadius);
    svg += formatted("<text y=\"4\" class=\"number\">%d</text>", pin);
    // The role outside the shell, slanted: above the top row, below the bottom one.
    if (!role.empty()) {
      const bool top = pin <= kTopRow;
      svg += svg_text(0, top ? -40 : 40, marked ? "role marked" : "role", role,
                      top ? " transform=\"rotate(-50 0 -40)\"" : " transform=\"rotate(50 0 40)\"");
    }
    svg += "</g>\n";
  }
  return svg + "</svg>\n";
}

// "2026-12-24T18:49:07+01:00" as a clock in this computer's zone (TZ) shows it:
// "24.12.2026 18:49"; anything else as it stands.
std::string local_clock(const std::string& iso) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zone_h = 0, zone_m = 0;
  char sign = 0;
  int used = 0;
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &year, &month, &day, &hour,
                  &minute, &second, &sign, &zone_h, &zone_m, &used) != 9 ||
      static_cast<std::size_t>(used) != iso.size() || (sign != '+' && sign != '-'))
    return iso;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  const long offset = (sign == '-' ? -1L : 1L) * (zone_h * 3600L + zone_m * 60L);
  const std::time_t moment = timegm(&utc) - offset;
  std::tm local{};
  char text[32];
  if (localtime_r(&moment, &local) == nullptr ||
      std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local) == 0)
    return iso;
  return text;
}

// A fact as a person reads it: the moment on the local clock, seconds with a decimal comma;
// the others as the text formats write them.
std::string fact_text(const RunValue& value) {
  if (const Moment* moment = std::get_if<Moment>(&value)) return local_clock(moment->iso);
  std::string text = field_text(value);
  if (std::holds_alternative<Duration>(value)) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// The run's facts by their German names, each value in <td id="run-NAME"> by the name the
// other reports give it.
std::string facts_table(const CheckResult& result, const platform::CheckFacts& facts) {
  std::string out = "<table class=\"facts\">\n";
  for (const RunField& field : run_fields(result, facts))
    out += "<tr><th>" + escaped(field.title) + "</th><td id=\"run-" + escaped(field.name) + "\">" +
           escaped(fact_text(field.value)) + "</td></tr>\n";
  return out + "</table>\n";
}

std::string wrong_list(const CheckResult& result) {
  const WrongListing listing = wrong_listing(result);
  if (listing.wrong == 0) return "";
  std::string out =
      "<h2>" + escaped(wrong_heading(listing.wrong)) + "</h2>\n<ul class=\"wrong\">\n";
  for (const ExchangeResult* e : listing.listed)
    out += "<li>" + escaped(wrong_case(*e)) + "</li>\n";
  out += "</ul>\n";
  if (listing.wrong > listing.listed.size())
    out += "<p>" + escaped(more_wrong(listing.wrong - listing.listed.size())) + "</p>\n";
  if (listing.blank_place) out += "<p>" + escaped(kBlankPlaceNote) + "</p>\n";
  return out;
}

std::string case_table(const CheckResult& result, Op op) {
  const int largest = result.wiring->largest_operand;
  std::string out = "<table class=\"cases\">\n<caption>" + escaped(table_heading(op)) +
                    "</caption>\n<tr><th>" + escaped(kTableCorner) + "</th>";
  for (int b = 0; b <= largest; ++b)
    out += formatted("<th>%d</th>", b);
  out += "</tr>\n";
  for (int a = 0; a <= largest; ++a) {
    out += formatted("<tr><th>%d</th>", a);
    for (const ExchangeResult& e : result.exchanges) {
      if (e.exercise.op != op || e.exercise.a != a) continue;
      out += e.right ? "<td>" : "<td class=\"wrong\">";
      out += "<span title=\"" + escaped(case_name(e)) + "\">" + case_mark(e.right) + "</span>";
      out += "</td>";
    }
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

constexpr const char* kStyle = R"(
body { margin: 0; font: 15px/1.4 sans-serif; color: #222; background: #fff; }
#heading { position: absolute; top: 0; left: 0; width: 880px; height: 84px; margin: 0;
  padding: 8px 20px 0; display: flex; align-items: flex-end; font-size: 16px;
  line-height: 21px; overflow: hidden; overflow-wrap: anywhere; }
#connector { display: block; }
#connector .heading { font-size: 14px; fill: #555; }
#connector .summary { font-size: 20px; font-weight: bold; }
#connector .good { fill: #1a7f37; }
#connector .bad { fill: #c00000; }
.shell { fill: #d8d8d8; stroke: #666; stroke-width: 3; stroke-linejoin: round; }
.pin circle { fill: #fff; stroke: #555; stroke-width: 2; }
.pin.ground circle { fill: #aaa; }
.pin.marked circle { fill: #c00000; stroke: #600; }
.pin.marked .halo { fill: none; stroke: #c00000; stroke-width: 3; }
.pin .number { font-size: 11px; text-anchor: middle; fill: #222; }
.pin.marked .number { fill: #fff; font-weight: bold; }
.role { font-size: 13px; fill: #333; }
.role.marked { fill: #c00000; font-weight: bold; }
main { padding: 0 20px 20px; }
#diagnosis { font-size: 18px; font-weight: bold; margin-top: 0; }
.good { color: #1a7f37; }
.bad { color: #c00000; }
table { border-collapse: collapse; margin: 8px 0 16px; }
th, td { border: 1px solid #ccc; padding: 1px 6px; text-align: center; }
table.facts th, table.facts td { text-align: left; }
table.facts th { white-space: nowrap; }
table.facts td { overflow-wrap: anywhere; }
td.wrong { background: #c00000; color: #fff; font-weight: bold; }
caption { text-align: left; font-weight: bold; padding: 4px 0; }
ul.wrong { font-family: monospace; }
@page { size: A4; margin: 10mm; }
/* Printed, a check is one A4 page: the whole page smaller, the lists and tables closer, the
   two operations' tables side by side. */
@media print {
  body { zoom: 0.72; }
  main { padding-bottom: 0; }
  table.facts th, table.facts td { padding: 0 6px; font-size: 13px; line-height: 1.2; }
  ul.wrong { font-size: 12px; line-height: 1.2; margin: 4px 0; }
  table.cases { display: inline-table; vertical-align: top; margin-right: 12px; }
  table.cases th, table.cases td { padding: 0 2px; line-height: 1.15; font-size: 12px; }
}
)";

}  // namespace

PinSpot pin_spot(int pin) {
  if (pin <= kTopRow) return {kTopRowX + kPinStep * (pin - 1), kTopRowY};
  return {kTopRowX + kPinStep / 2 + kPinStep * (pin - kTopRow - 1), kBottomRowY};
}

std::string pin_role(const Wiring& wiring, int pin) {
  if (wiring.answers_on(pin)) return answer_role(wiring, pin);
  const std::array<InputRole, 10>& roles = input_roles(wiring);
  if (pin < 1 || pin >= std::ssize(roles)) return "";
  return roles[static_cast<std::size_t>(pin)].words();
}

std::vector<PinMark> marked_pins(const Diagnosis& diagnosis) {
  std::map<int, std::string> words;
  const auto add = [&](int pin, const std::string& text) {
    std::string& said = words[pin];
    if (!said.empty()) said += " oder ";
    said += text;
  };
  // Pins that would not keep still are the diagnosis alone, as in its text.
  for (int pin : diagnosis.unsettled_pins)
    add(pin, "Pin " + std::to_string(pin) + " kommt nicht zur Ruhe");
  const bool restless = !diagnosis.unsettled_pins.empty();
  for (const BoardFault& fault : diagnosis.explaining) {
    if (restless) break;
    const std::string text = fault.describe(*diagnosis.wiring);
    if (fault.pin != 0) add(fault.pin, text);
    if (fault.other != 0) add(fault.other, text);
  }
  if (!restless && diagnosis.explaining.empty())
    for (const PinCount& wrong : diagnosis.listed_wrong())
      add(wrong.pin, wrong.text());
  std::vector<PinMark> marks;
  for (auto& [pin, text] : words)
    marks.push_back({pin, std::move(text)});
  return marks;
}

std::string html_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  platform::for_each_character(text, [&](char32_t code, std::string_view bytes) {
    if (forbidden_in_html(code)) {
      out += platform::kReplacementUtf8;
    } else if (code == '&') {
      out += "&amp;";
    } else if (code == '<') {
      out += "&lt;";
    } else if (code == '>') {
      out += "&gt;";
    } else if (code == '"') {
      out += "&quot;";
    } else if (code == '\'') {
      out += "&#39;";
    } else {
      out += bytes;
    }
  });
  return out;
}

std::string page_heading(const CheckResult& result, const platform::CheckFacts& facts) {
  std::string heading = facts.label.empty() ? "" : facts.label + " – ";
  return heading + formatted("%s: %zu von %zu richtig", result.wiring->program,
                             result.right_count(), result.exchanges.size());
}

std::string html_report(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts) {
  std::string title = facts.program;
  if (!facts.label.empty()) title.append(" – ").append(facts.label);
  title.append(" – ").append(summary_line(result));
  std::string out = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>" + escaped(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  out += "<h1 id=\"heading\">" + escaped(page_heading(result, facts)) + "</h1>\n";
  out += drawing(result, diagnosis);
  out += "<main>\n";
  out += "<p id=\"diagnosis\" class=\"" + std::string(diagnosis.healthy ? "good" : "bad") + "\">" +
         escaped(std::string("Diagnose: ").append(diagnosis.text())) + "</p>\n";
  out += facts_table(result, facts);
  out += wrong_list(result);
  for (Op op : {Op::plus, Op::minus})
    out += case_table(result, op);
  return out + "</main>\n</body>\n</html>\n";
}

}  // namespace circuitcheck
