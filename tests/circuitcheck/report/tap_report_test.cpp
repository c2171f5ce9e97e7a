// TAP as prove and TAP::Parser read it: every case, each failure's block, the run's facts.
#include "circuitcheck/report/tap_report.hpp"

#include <gtest/gtest.h>

#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

TEST(TapReport, ProveTakesTheFileAsWrittenAndCountsEveryCaseAndFailure) {
  if (!have("prove")) GTEST_SKIP() << "prove fehlt: das Debian-Paket perl bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(tap_report, c, "report.tap");
    int status = 0;
    const std::string out = output_of("prove -e cat " + path, status);
    EXPECT_NE(out.find("Tests=" + std::to_string(c.total) + ","), std::string::npos) << out;
    if (c.wrong == 0) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(out.find("All tests successful."), std::string::npos) << out;
    } else {
      EXPECT_NE(status, 0) << out;
      EXPECT_NE(out.find("Failed " + std::to_string(c.wrong) + "/" + std::to_string(c.total) +
                         " subtests"),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(out.find("Parse errors"), std::string::npos) << out;
  }
}

// The facts stand in comments, which TAP::Parser (prove's parser) hands back as such; each
// value is a quoted string, decoded here by a JSON reader.
TEST(TapReport, CarriesTheRunsFactsInCommentsThatComeBackIntact) {
  if (!have("perl") || !have("python3")) GTEST_SKIP() << "perl oder python3 fehlt";
  const std::string path = write_report(tap_report, kBoards[1], "facts.tap");
  int status = 0;
  const std::string out = output_of(
      "perl -MTAP::Parser -e 'my $p = TAP::Parser->new({source => $ARGV[0]});"
      " while (my $r = $p->next) { print $r->comment, \"\\n\" if $r->is_comment }' " +
          path +
          " | python3 -c 'import json,sys\n"
          "f = dict(l.rstrip(\"\\n\").split(\": \", 1) for l in sys.stdin if \": \" in l)\n"
          "for k in (\"program\", \"started\", \"host\", \"port\", \"base\", \"circuit\","
          " \"faults\", \"settle_ms\", \"duration_s\"):\n"
          "  print(k, json.loads(f[k]))\n"
          "sys.stdout.write(json.loads(f[\"label\"]))'",
      status, true);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "program kordane\nstarted 2026-12-24T16:05:34+01:00\nhost labor-pc\nport sim\n"
            "base 0x378\ncircuit adder\nfaults 12=0\nsettle_ms 20\nduration_s 10.240\n" +
                kLabel);
  EXPECT_TRUE(text_of(path).starts_with("TAP version 13\n1..512\n"));
}

TEST(TapReport, GivesEachFailureAYamlBlockWithExpectedReadAndPins) {
  const std::string text = text_of(write_report(tap_report, kBoards[1], "yaml.tap"));
  EXPECT_NE(text.find("\nok 1 - 0+0 = +0\n"), std::string::npos) << text.substr(0, 600);
  EXPECT_NE(text.find("not ok 5 - 0+4 = +4\n  ---\n  message: \"erwartet +4, gelesen +0\"\n"
                      "  expected: \"+4\"\n  read: \"+0\"\n  status: \"0x87\"\n"
                      "  control: \"0x03\"\n  pins: [12]\n  ...\n"),
            std::string::npos)
      << text.substr(0, 900);
}

// Each value a quoted string as JSON writes it: quotes, backslashes and control characters
// escaped; bytes that are no UTF-8 (a label typed in Latin-1) each as U+FFFD, so that the file
// reads as UTF-8.
TEST(TapReport, QuotesTheLabelAsJsonDoesWithBytesThatAreNoUtf8Replaced) {
  const struct {
    std::string label, line;
  } cases[] = {
      {"A \"B\" \\ C\n\t\x01\x1f", "# label: \"A \\\"B\\\" \\\\ C\\n\\t\\u0001\\u001f\"\n"},
      {"Platz 4 \xe4\xfc", "# label: \"Platz 4 \uFFFD\uFFFD\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = text_of(write_report(tap_report, kBoards[0], "label.tap", c.label));
    EXPECT_NE(text.find("\n" + c.line), std::string::npos) << text.substr(0, 300);
  }
}

// Bytes that are no UTF-8 in any fact: the file is UTF-8 throughout, prove reads it without a
// parse error, and the quoted value holds U+FFFD where they stood (a noncharacter is UTF-8,
// which TAP keeps).
TEST(TapReport, WritesOnlyUtf8WithForeignBytesReplaced) {
  if (!have("prove") || !have("python3")) GTEST_SKIP() << "prove oder python3 fehlt";
  for (const ForeignBytes& c : kForeignBytes) {
    SCOPED_TRACE(c.what);
    platform::CheckFacts facts = facts_of(kBoards[1], "Platz 4");
    c.put(facts);
    const std::string path = write_report_of(tap_report, kBoards[1], "bytes.tap", facts);
    EXPECT_EQ(utf8_complaint(path), "");
    int status = 0;
    const std::string out = output_of("prove -e cat " + path, status);
    EXPECT_NE(out.find("Failed 232/512 subtests"), std::string::npos) << out;
    EXPECT_EQ(out.find("Parse errors"), std::string::npos) << out;
    EXPECT_EQ(text_of(path).find("\uFFFD") != std::string::npos, !c.utf8);
  }
}

}  // namespace
}  // namespace circuitcheck::reporttest
