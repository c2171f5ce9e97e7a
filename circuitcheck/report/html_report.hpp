// The check's result as one page for people (--report FILE.html): the summary and the run's
// facts, a drawing of the DB-25 connector with each signal pin's role and the pins the
// diagnosis names marked, the first wrong exchanges and the table per operation. One
// self-contained file: inline CSS and SVG, no script, nothing fetched.
#pragma once

#include <string>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

// The drawing stands at the page's top left, one SVG unit a CSS pixel, so a screenshot's pixel
// (x, y) is the drawing's point (x, y). Pin N is a disc of radius kPinRadius around pin_spot(N),
// its number in the middle; its group is <g id="pin-N" transform="translate(X Y)">, with the
// class "pin marked" when the diagnosis names it. Pins 1-13 are the top row, 14-25 the bottom.
// The page's heading, <h1 id="heading">, lies over the drawing's top band, which is kept free.
struct PinSpot {
  int x;
  int y;
};
PinSpot pin_spot(int pin);
inline constexpr int kPinRadius = 11;

// What a signal pin (1-17) carries in the wiring: an input's role as the diagnosis names it
// ("A, Bit 2", "Rechenart"), an answer pin's as the program decodes it ("Antwort, Bit 2",
// "Antwort" for one that adds no single bit, "Vorzeichen", "Zehner" for a digit before the
// number, "immer 0" for a status pin a good board holds at 0); "" for a pin the program
// neither moves nor reads, and for a control line a good board leaves to the PC.
std::string pin_role(const Wiring& wiring, int pin);

// A pin the diagnosis names, with its words: each single fault that explains the board names
// its pins ("Pin 12 hängt auf 0", "Pins 10 und 11 vertauscht"); when none does, the pins wrong
// most often, as the diagnosis lists them ("Pin 12 (40-mal)"). By pin number.
struct PinMark {
  int pin;
  std::string words;
};
std::vector<PinMark> marked_pins(const Diagnosis& diagnosis);

// Text for HTML's content and attributes: markup escaped; bytes that are no UTF-8 and code
// points HTML forbids in a document (control characters but tab and line ends) as U+FFFD.
std::string html_escaped(const std::string& text);

// The page's heading: "Platz 2 – kordane: 512 von 512 richtig", without a label
// "kordane: 512 von 512 richtig".
std::string page_heading(const CheckResult& result, const platform::CheckFacts& facts);

std::string html_report(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts);

}  // namespace circuitcheck
