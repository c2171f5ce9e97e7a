/*
 * Checks how a command line and the environment become an Options, or a refusal in one line. The
 * helper read runs parse_options and then validate_options and gives back the refusal's message,
 * empty when the line is taken. Tables of accepted and refused lines go through it, and two
 * further tests look at single fields and at faults read from a file. Two made-up programs serve
 * as subjects, one that has a check and one that has none, because the same words are judged
 * differently for them.
 */
#include "platform/options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/port_backends.hpp"

namespace platform {
namespace {

// The program with a check. Its name has an umlaut, which also has to come through unchanged in
// the version text of a recording.
const ProgramInfo kChecking{
    .name = "prüfer",
    .summary = "",
    .default_circuit = Circuit::adder_bcd,
    .keys = "",
    .check = CheckInfo{"", "", nullptr, SummaryInfo{"", "", nullptr},
                       [](const CheckOptions& o) -> std::optional<Refusal> {
                         // Compares the whole list, so the check objects only when nein.tap is its
                         // one report. Every other line passes this hook, and a refusal with the
                         // text below proves that validation asked it.
                         if (o.reports != std::vector<std::string>{"nein.tap"}) return std::nullopt;
                         return Refusal{"kein Bericht", false};
                       }}};
// The program without a check: it sets no .check and gives in .no_check the sentence with which
// --check is refused.
const ProgramInfo kPlain{.name = "bank",
                         .summary = "",
                         .default_circuit = Circuit::workbench,
                         .keys = "",
                         .no_check = "--check gibt es nur bei den Prüfprogrammen"};

// Parses and validates as the runner does; the refusal's message, or "" for none.
std::string read(const ProgramInfo& info, std::vector<std::string> words, const Environment& env,
                 Options& options) {
  // Parsing expects the program's name at index 0, as main gets it. words is a copy, so the
  // caller's table row stays as it was.
  words.insert(words.begin(), info.name);
  // The pointers lead into the strings of words, so words must not grow or shrink once they are
  // taken. Those strings end with this call; whatever a test later reads from options must
  // therefore be a copy and not a pointer into argv.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  // argv ends with a null pointer as in main; the count passed below is words.size(), which leaves
  // it out.
  argv.push_back(nullptr);
  Refusal refusal;
  // Validation runs only on a line that parsed, so a parse error is the one reported when both
  // steps would object.
  if (parse_options(static_cast<int>(words.size()), argv.data(), info, env, options, refusal) &&
      validate_options(info, env, options, refusal))
    return "";
  return refusal.message;
}

// Serves only as a label in failure output. Words are joined without quotes, so one that holds a
// space looks like two.
std::string command_line(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words)
    line.append(word).append(" ");
  return line;
}

// One accepted line with the environment it runs in and what must come of it. The fields after env
// are all compared, apart from a null port.
struct Accepted {
  std::vector<std::string> words;
  Environment env;
  Options::Mode mode;
  // nullptr where the port text is not looked at, as with --ports, --help, --version and
  // --summary.
  const char* port;     // the PORT text in effect
  // Stays "sim" in the rows without a port text too, even with "bogus" in the environment: the
  // default backend is left untouched there.
  const char* backend;  // its backend
  Circuit circuit;
  // Settle{} is expected both without --settle and with "auto", so the two mean the same. A plain
  // number gives a fixed wait and auto:250 a quiet time of 250.
  Settle settle;
  // The default depends on --check: us with it, ms without. An explicit --record-timescale wins,
  // as in the row that has --check and 1ms.
  RecordTimescale timescale;
};

// The rows also fix who wins: --port beats the environment, and an empty environment value counts
// as not set. Modes that need no port take even a bogus one from the environment, and --help is
// taken although an unknown option follows it. --circ shows that a clear abbreviation is enough.
TEST(Options, CommandLinesThatAreTaken) {
  using M = Options::Mode;
  const auto ms = RecordTimescale::ms;
  const auto us = RecordTimescale::us;
  const Accepted cases[] = {
      {{}, {}, M::screen, "sim", "sim", Circuit::adder_bcd, Settle{}, ms},
      {{"--circuit", "speed", "--fault", "3=1"},
       {},
       M::screen,
       "sim",
       "sim",
       Circuit::speed,
       Settle{},
       ms},
      {{"--circ=none"}, {}, M::screen, "sim", "sim", Circuit::none, Settle{}, ms},
      {{"--port", "raw:378"},
       {"ppdev:/dev/parport0"},
       M::screen,
       "raw:378",
       "raw",
       Circuit::adder_bcd,
       Settle{},
       ms},
      {{},
       {"ppdev:/dev/parport0"},
       M::screen,
       "ppdev:/dev/parport0",
       "ppdev",
       Circuit::adder_bcd,
       Settle{},
       ms},
      {{}, {""}, M::screen, "sim", "sim", Circuit::adder_bcd, Settle{}, ms},
      {{"--check", "--settle", "0"},
       {},
       M::check,
       "sim",
       "sim",
       Circuit::adder_bcd,
       Settle::fixed(0),
       us},
      {{"--check", "--settle=60000", "--record", "r.vcd", "--record-timescale", "1ms"},
       {},
       M::check,
       "sim",
       "sim",
       Circuit::adder_bcd,
       Settle::fixed(60000),
       ms},
      {{"--record", "r.vcd"}, {}, M::screen, "sim", "sim", Circuit::adder_bcd, Settle{}, ms},
      {{"--ports", "--check"},
       {"bogus"},
       M::ports,
       nullptr,
       "sim",
       Circuit::adder_bcd,
       Settle{},
       us},
      {{"--help", "--bogus"}, {"bogus"}, M::help, nullptr, "sim", Circuit::adder_bcd, Settle{}, ms},
      {{"--version"}, {}, M::version, nullptr, "sim", Circuit::adder_bcd, Settle{}, ms},
      {{"--check", "--settle", "auto"},
       {},
       M::check,
       "sim",
       "sim",
       Circuit::adder_bcd,
       Settle{},
       us},
      {{"--check", "--settle=auto:250"},
       {},
       M::check,
       "sim",
       "sim",
       Circuit::adder_bcd,
       Settle::quiet_for(250),
       us},
      // Reports only: the port is neither named nor taken from the environment.
      {{"--summary", "a.json"},
       {"bogus"},
       M::summary,
       nullptr,
       "sim",
       Circuit::adder_bcd,
       Settle{},
       ms},
      {{"--help", "--summary"}, {}, M::help, nullptr, "sim", Circuit::adder_bcd, Settle{}, ms},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(command_line(c.words));
    Options options;
    // Compared with "" and not just tested, so that a failure prints the refusal. It ends the
    // test, because the options of a refused line mean nothing.
    ASSERT_EQ(read(kChecking, c.words, c.env, options), "");
    EXPECT_EQ(options.mode(), c.mode);
    if (c.port != nullptr) {
      // Must stop the test when the text is absent, since the next line dereferences it.
      ASSERT_TRUE(options.port_text);
      EXPECT_EQ(*options.port_text, c.port);
    }
    // The string_view makes this a comparison of characters.
    EXPECT_EQ(options.port.entry().name, std::string_view(c.backend));
    EXPECT_EQ(options.sim.circuit, c.circuit);
    EXPECT_EQ(options.check_options.settle, c.settle);
    EXPECT_EQ(options.record.options.timescale, c.timescale);
  }
}

// The same Options goes through one read after another, so each parse has to start from the
// defaults. If the four faults of the first line were still there, the second with its raw port
// would be refused.
TEST(Options, EachFieldLandsWhereTheProgramLooks) {
  Options options;
  ASSERT_EQ(read(kChecking,
                 {"--check", "--report", "-", "--format", "json", "--label", "Platz 3", "--fault",
                  "swap:10,12", "--fault", "15=0", "--fault", "2=osc", "--fault", "13=slow:30",
                  "--terminal-palette", "--wide-text", "spaced"},
                 {}, options),
            "");
  EXPECT_EQ(options.check_options.reports, std::vector<std::string>{"-"});
  EXPECT_EQ(options.check_options.format, "json");
  EXPECT_EQ(options.check_options.label, "Platz 3");
  // The words as typed and in their order; the next check has the same four sorted by kind.
  EXPECT_EQ(options.fault_texts,
            (std::vector<std::string>{"swap:10,12", "15=0", "2=osc", "13=slow:30"}));
  // Each fault lands in the list of its form: 15=0 becomes a held pin 15 at false, swap:10,12 a
  // pair, 2=osc a bare pin number and 13=slow:30 pin 13 with 30 milliseconds.
  EXPECT_EQ(
      options.sim.faults,
      (PlantedFaults{
          .held = {{15, false}}, .swaps = {{10, 12}}, .oscillating = {2}, .slow = {{13, 30}}}));
  EXPECT_TRUE(options.terminal.own_palette);
  EXPECT_EQ(options.terminal.wide_text, WideText::spaced);
  // Filled in although this line records nothing.
  EXPECT_EQ(options.record.options.version, std::string("prüfer ") + SUITE_VERSION);

  ASSERT_EQ(read(kChecking, {"--port", "raw:3BC:ports", "--any-base"}, {}, options), "");
  // The base is read as hexadecimal without a 0x in front, and the text after the second colon
  // becomes the path.
  EXPECT_EQ(options.port.base, 0x3BC);
  EXPECT_EQ(options.port.path, "ports");
  EXPECT_TRUE(options.port.any_base);

  // The reports where they stand, before and after the options, and after -- a name that looks
  // like one.
  ASSERT_EQ(read(kChecking, {"b.json", "--summary", "--report=klasse.html", "--", "-a.json"}, {},
                 options),
            "");
  // After "--" a leading dash no longer marks an option, so "-a.json" is taken as a file. The
  // operands keep their order on both sides of the options.
  EXPECT_EQ(options.operands, (std::vector<std::string>{"b.json", "-a.json"}));
  // With --summary the report goes to the summary's own options and is a single name, where a
  // check keeps a list.
  EXPECT_EQ(options.summary_options.report, "klasse.html");
  EXPECT_EQ(options.summary_options.title, "");

  // Every --report of a check, in order; --label with --summary is the class page's title.
  ASSERT_EQ(read(kChecking, {"--check", "--report", "p1.json", "--report=p1.html"}, {}, options),
            "");
  EXPECT_EQ(options.check_options.reports, (std::vector<std::string>{"p1.json", "p1.html"}));
  ASSERT_EQ(read(kChecking, {"--summary", "a.json", "--label", "Klasse 10b"}, {}, options), "");
  EXPECT_EQ(options.summary_options.title, "Klasse 10b");

  // A file names a circuit of one's own; a name after it, the built-in one again.
  ASSERT_EQ(read(kChecking, {"--circuit", "eigen.sv", "--top", "addierer_4bit"}, {}, options), "");
  // The ending makes the word a file; without one of the known endings it is looked up among the
  // built-in names.
  EXPECT_EQ(options.sim.circuit_file, "eigen.sv");
  EXPECT_EQ(options.sim.top, "addierer_4bit");
  ASSERT_EQ(read(kChecking, {"--circuit", "netz.json", "--circuit", "speed"}, {}, options), "");
  // The last --circuit wins and clears the file of the one before. Were netz.json still set,
  // options would name two circuits at once.
  EXPECT_EQ(options.sim.circuit_file, "");
  EXPECT_EQ(options.sim.circuit, Circuit::speed);

  // The values are the port, the palette and the wide text, in that order; the null pointer means
  // that no port is set. "terminal" has the effect of --terminal-palette, and "fullwidth" that of
  // the --wide-text option.
  const Environment env{nullptr, "terminal", "fullwidth"};
  ASSERT_EQ(read(kChecking, {}, env, options), "");
  EXPECT_TRUE(options.terminal.own_palette);
  EXPECT_EQ(options.terminal.wide_text, WideText::fullwidth);
}

// A teacher's exercise file: its faults join those of the command line, and the reports name
// only the file.
TEST(Options, FaultsFromAFileAsFromTheCommandLine) {
  const std::string good = ::testing::TempDir() + "aufgabe.txt";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before read opens it. The file holds one fault a line, in the form --fault takes.
  std::ofstream(good) << "12=0\nswap:10,13\n";
  Options options;
  ASSERT_EQ(read(kChecking, {"--fault", "15=1", "--fault", "@" + good}, {}, options), "");
  // Faults of one kind share a list in the order of the options: 15=1 from the command line stands
  // before 12=0 from the file.
  EXPECT_EQ(options.sim.faults,
            (PlantedFaults{.held = {{15, true}, {12, false}}, .swaps = {{10, 13}}}));
  EXPECT_EQ(options.fault_texts, (std::vector<std::string>{"15=1", "@" + good}));
  // The rule that faults need the simulated bench holds for a file too; it cannot bring them to a
  // raw port unnoticed.
  EXPECT_EQ(read(kChecking, {"--port", "raw:378", "--fault", "@" + good}, {}, options),
            "--circuit, --top und --fault gelten nur für die simulierte Bank (--port sim)");
}

// One refused line and the message it must give. The environment matters as well: a bad value
// there is refused under its variable's name.
struct Refused {
  // A reference is enough, since both programs are constants that outlive the table.
  const ProgramInfo& info;
  std::vector<std::string> words;
  Environment env;
  const char* message;  // the whole line
};

// One text for every malformed fault, so the rows that use it test the limits and not the wording:
// pin 18 is past 17, pin 5 is no answer pin for slow, 10001 is past 10000, and swap:12,12 names
// one pin twice.
constexpr const char* kBadFault =
    "--fault erwartet PIN=0, PIN=1 oder PIN=osc mit PIN von 1 bis 17, PIN=slow:MS mit einem "
    "Antwortpin von 10 bis 17 und MS von 1 bis 10000, swap:P,Q mit zwei verschiedenen Pins von 1 "
    "bis 17 oder inv:P mit P von 1 bis 17";

// Where the limits are numbers, the rows sit just past them: 60000 is taken as a settle time in
// the test above and 60001 is refused here, and auto:0 falls below the smallest quiet time of 1.
// The label row has 200 letters and an ä, which makes 201 characters but 202 bytes, and the
// message must say 201.
TEST(Options, CommandLinesThatAreRefusedInOneLine) {
  const Refused cases[] = {
      {kChecking, {"-xy"}, {}, "unbekannte oder mehrdeutige Angabe '-x'"},
      {kChecking, {"--po", "sim"}, {}, "unbekannte oder mehrdeutige Angabe '--po'"},
      {kChecking, {"--", "--help"}, {}, "unbekannte Angabe '--help'"},
      {kChecking, {"--fault"}, {}, "--fault braucht eine Angabe"},
      // The check's own refusal, asked before the port: the start opens nothing.
      {kChecking, {"--check", "--record", "r.vcd", "--report", "nein.tap"}, {}, "kein Bericht"},
      {kChecking,
       {"--settle", "x", "--check"},
       {},
       "--settle erwartet auto, auto:MS oder Millisekunden von 0 bis 60000, nicht 'x'"},
      {kChecking,
       {"--check", "--settle", "60001"},
       {},
       "--settle erwartet auto, auto:MS oder Millisekunden von 0 bis 60000, nicht '60001'"},
      {kChecking,
       {"--check", "--settle", "-1"},
       {},
       "--settle erwartet auto, auto:MS oder Millisekunden von 0 bis 60000, nicht '-1'"},
      {kChecking,
       {"--check", "--settle", "auto:0"},
       {},
       "--settle auto:MS erwartet Millisekunden von 1 bis 1000, nicht 'auto:0'"},
      {kChecking,
       {"--check", "--settle", "auto:"},
       {},
       "--settle auto:MS erwartet Millisekunden von 1 bis 1000, nicht 'auto:'"},
      {kChecking,
       {"--check", "--settle", "autom"},
       {},
       "--settle erwartet auto, auto:MS oder Millisekunden von 0 bis 60000, nicht 'autom'"},
      {kChecking, {"--fault", "13=osc1"}, {}, kBadFault},
      {kChecking, {"--fault", "5=slow:3"}, {}, kBadFault},
      {kChecking, {"--fault", "13=slow:0"}, {}, kBadFault},
      {kChecking, {"--fault", "13=slow:10001"}, {}, kBadFault},
      // Two faults on one pin from two options: refused, not the later one silently winning.
      {kChecking,
       {"--fault", "12=0", "--fault", "12=1"},
       {},
       "--fault 12=1: Pin 12 hat schon den Fehler 12=0; beide zugleich widersprechen sich"},
      {kChecking,
       {"--settle", "5"},
       {},
       "--settle, --report, --format und --label gelten nur mit --check"},
      {kChecking,
       {"--ports", "--label", "x"},
       {},
       "--settle, --report, --format und --label gelten nur mit --check"},
      // A name, not a document: characters counted, not bytes.
      {kChecking,
       {"--check", "--label", std::string(kMaxLabelLength, 'x') + "ä"},
       {},
       "--label TEXT darf höchstens 200 Zeichen lang sein, nicht 201"},
      {kPlain, {"--check"}, {}, "--check gibt es nur bei den Prüfprogrammen"},
      {kPlain, {"--ports", "--check"}, {}, "--check gibt es nur bei den Prüfprogrammen"},
      {kChecking,
       {"--circuit", "adder-hex"},
       {},
       "unbekannte Schaltung 'adder-hex': adder, adder-bcd, workbench, speed oder none, oder "
       "eine Datei DATEI.v, DATEI.sv oder DATEI.json"},
      {kChecking,
       {"--top", "adder"},
       {},
       "--top gilt nur mit --circuit DATEI.v, DATEI.sv oder DATEI.json"},
      {kChecking,
       {"--circuit", "a.v", "--top", "add;shell"},
       {},
       "--top erwartet den Namen eines Moduls (Buchstaben, Ziffern, _), nicht 'add;shell'"},
      {kChecking,
       {"--port", "raw:378", "--circuit", "a.v"},
       {},
       "--circuit, --top und --fault gelten nur für die simulierte Bank (--port sim)"},
      {kChecking, {"--fault", "18=1"}, {}, kBadFault},
      {kChecking, {"--fault", "swap:10,18"}, {}, kBadFault},
      {kChecking, {"--fault", "inv:18"}, {}, kBadFault},
      {kChecking, {"--fault", "swap:12,12"}, {}, kBadFault},
      {kChecking,
       {"--wide-text", "narrow"},
       {},
       "--wide-text erwartet fullwidth oder spaced, nicht 'narrow'"},
      {kChecking,
       {"--help"},
       {nullptr, nullptr, "narrow"},
       "TAVRIN_WIDE_TEXT=narrow: erwartet fullwidth oder spaced"},
      {kChecking,
       {"--record", "r.txt"},
       {},
       "--record DATEI braucht die Endung .vcd oder .csv, nicht 'r.txt'"},
      {kChecking,
       {"--record-timescale", "1us"},
       {},
       "--record-timescale gilt nur mit --record DATEI.vcd"},
      {kChecking,
       {"--record", "r.csv", "--record-timescale", "1us"},
       {},
       "--record-timescale gilt nur mit --record DATEI.vcd"},
      {kChecking,
       {"--record-timescale", "1s"},
       {},
       "--record-timescale erwartet 1ms oder 1us, nicht '1s'"},
      {kChecking, {}, {"bogus"}, "TAVRIN_PORT=bogus: ungültige Portangabe 'bogus': erlaubt sind "},
      {kChecking, {"--ports", "--port", "lpt1"}, {}, "ungültige Portangabe 'lpt1'"},
      {kChecking,
       {"--circuit", "adder"},
       {"raw:378"},
       "TAVRIN_PORT=raw:378: --circuit, --top und --fault gelten nur für die simulierte Bank (--port "
       "sim)"},
      {kChecking,
       {"--port", "raw:378", "--fault", "3=1"},
       {},
       "--circuit, --top und --fault gelten nur für die simulierte Bank (--port sim)"},
      {kChecking, {"--any-base"}, {}, "--any-base gilt nur für raw:BASIS"},
      {kChecking, {"--check", "a.json"}, {}, "unbekannte Angabe 'a.json'"},
      {kChecking, {"--summary"}, {}, "--summary braucht die JSON-Berichte, etwa berichte/*.json"},
      {kChecking,
       {"--summary", "--report", "k.html"},
       {},
       "--summary braucht die JSON-Berichte, etwa berichte/*.json"},
      {kChecking,
       {"--summary", "--check", "a.json"},
       {},
       "--summary gilt nicht zusammen mit --check oder --ports"},
      {kChecking,
       {"--ports", "--summary", "a.json"},
       {},
       "--summary gilt nicht zusammen mit --check oder --ports"},
      {kChecking,
       {"--summary", "a.json", "--report", "k.html", "--report", "l.html"},
       {},
       "--summary schreibt nur ein --report DATEI (die .csv neben der .html von selbst)"},
      {kChecking,
       {"--summary", "a.json", "--settle", "0"},
       {},
       "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT"},
      {kChecking,
       {"--summary", "a.json", "--format", "csv"},
       {},
       "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT"},
      {kChecking,
       {"--summary", "a.json", "--port", "sim"},
       {},
       "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT"},
      {kChecking,
       {"--summary", "a.json", "--fault", "3=1"},
       {},
       "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT"},
      {kChecking,
       {"--summary", "a.json", "--record", "r.vcd"},
       {},
       "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT"},
      {kPlain, {"--summary", "a.json"}, {}, "--summary gibt es nur bei den Programmen mit --check"},
      {kChecking,
       {"--check", "--report", "/tmp/x.csv", "--record", "/tmp//x.csv"},
       {},
       "--record und --report nennen dieselbe Datei '/tmp/x.csv'"},
      {kChecking,
       {"--check", "--report", "/tmp/y.json", "--report", "/tmp/x.csv", "--record", "/tmp//x.csv"},
       {},
       "--record und --report nennen dieselbe Datei '/tmp/x.csv'"},
      // Values from outside with control characters, shown as escapes in the one line.
      {kChecking, {"--port", "lpt\x1b[2J"}, {}, R"(ungültige Portangabe 'lpt\x1b[2J': erlaubt)"},
      {kChecking, {}, {"bo\ngus"}, R"(TAVRIN_PORT=bo\ngus: ungültige Portangabe 'bo\ngus')"},
      {kChecking,
       {"--circuit", "add\x1b]0;pwn\a"},
       {},
       R"(unbekannte Schaltung 'add\x1b]0;pwn\x07': adder,)"},
      {kChecking,
       {"--circuit", "a.v", "--top", "a\nb"},
       {},
       R"(--top erwartet den Namen eines Moduls (Buchstaben, Ziffern, _), nicht 'a\nb')"},
      {kChecking,
       {"--check", "--settle", "5\x1b[1m"},
       {},
       R"(--settle erwartet auto, auto:MS oder Millisekunden von 0 bis 60000, nicht '5\x1b[1m')"},
      {kChecking,
       {"--record",
        "r\xc2\x9b"
        "2J\xff.txt"},
       {},
       "--record DATEI braucht die Endung .vcd oder .csv, nicht 'r\\u009b2J\xef\xbf\xbd.txt'"},
      {kChecking,
       {"--wide-text", "\tnarrow"},
       {},
       R"(--wide-text erwartet fullwidth oder spaced, nicht '\tnarrow')"},
      {kChecking,
       {"--help"},
       {nullptr, nullptr, "nar\x1b"},
       R"(TAVRIN_WIDE_TEXT=nar\x1b: erwartet fullwidth oder spaced)"},
      {kChecking, {"--po\x1b"}, {}, R"(unbekannte oder mehrdeutige Angabe '--po\x1b')"},
      {kChecking, {"--check", "a\rb"}, {}, R"(unbekannte Angabe 'a\rb')"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(command_line(c.words));
    // New for each row, so nothing from the refused line before can cause or hide a refusal.
    Options options;
    const std::string message = read(c.info, c.words, c.env, options);
    // A whole line, or its start where the rest lists the port forms.
    EXPECT_EQ(message.substr(0, std::string_view(c.message).size()), c.message);
    // Guards the table itself: a row with an empty expected text would match any message above,
    // even that of an accepted line.
    EXPECT_FALSE(message.empty());
    // This and the next check search the whole message, including a tail that the comparison above
    // leaves out. A newline would break the promise of one line, and a raw escape byte would act
    // on the terminal instead of being shown.
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_EQ(message.find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace platform
