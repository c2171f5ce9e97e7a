// JUnit XML as xmllint reads it, against tests/circuitcheck/junit.xsd.
#include "circuitcheck/report/junit_report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

// Three boards cover a clean run (0 of 512 wrong), a partly failing one (232 of 512) and one where
// each of the 200 cases fails, so the failure counts are tried at zero, in between and at the
// total.
TEST(JunitReport, ValidatesAgainstTheSchemaWithEveryCaseTheFailuresAndTheFacts) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint fehlt: das Debian-Paket libxml2-utils bringt es";
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(junit_report, c, "report.xml");
    int status = 0;
    // Standard error is merged into the output here, so that a schema violation shows up in the
    // failure message.
    const std::string out = output_of("xmllint --noout --schema " + schema + " " + path, status);
    EXPECT_EQ(status, 0) << out;
    // Counted elements are held against the suites' own failure attributes, so the two cannot
    // drift apart. With the fixed 20 ms settle, 512 cases make 10.240 s and 200 make 4.000 s.
    const std::pair<const char*, std::string> values[] = {
        {"count(//testsuite)", "2"},
        {"count(//testcase)", std::to_string(c.total)},
        {"count(//failure)", std::to_string(c.wrong)},
        {"sum(//testsuite/@failures)", std::to_string(c.wrong)},
        {"count(//failure[starts-with(@message, 'erwartet ')])", std::to_string(c.wrong)},
        // The settle time is all the time that passes on the test's clock.
        {"string(/testsuites/@time)", c.total == 512 ? "10.240" : "4.000"},
        {"string(//testcase[1]/@time)", "0.020"},
        {"string(//testsuite[1]/@timestamp)", "2026-12-24T16:05:34+01:00"},
        {"string(//testsuite[2]/@hostname)", "labor-pc"},
        {"string(//testsuite[1]/properties/property[@name='program']/@value)", c.wiring.program},
        {"string(//testsuite[1]/properties/property[@name='label']/@value)", kLabel},
        {"string(//testsuite[2]/properties/property[@name='base']/@value)", "0x378"}};
    // The shell's double quotes surround the expression, which is why the XPath strings use single
    // ones. Standard error stays apart because the output is compared whole.
    for (const auto& [xpath, expected] : values)
      EXPECT_EQ(output_of("xmllint --xpath \"" + std::string(xpath) + "\" " + path, status, true),
                expected + "\n")  // xmllint ends the value with a line
          << xpath;
    EXPECT_NE(output_of("xmllint --xpath 'string(//testsuite[1]/system-out)' " + path, status)
                  .find(c.diagnosis),
              std::string::npos);
  }
}

// Bytes that are no UTF-8 in any fact: xmllint takes the file against the schema, each
// property holds U+FFFD where they stood, and the rest of the text as it was.
TEST(JunitReport, WritesOnlyUtf8WithForeignBytesReplaced) {
  if (!have("xmllint") || !have("python3")) GTEST_SKIP() << "xmllint oder python3 fehlt";
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  for (const ForeignBytes& c : kForeignBytes) {
    SCOPED_TRACE(c.what);
    platform::CheckFacts facts = facts_of(kBoards[1], "Platz 4");
    // Each case spoils its own fact only; the others keep plain values that hold no U+FFFD and no
    // question mark, on which the last two checks rely.
    c.put(facts);
    const std::string path = write_report_of(junit_report, kBoards[1], "bytes.xml", facts);
    EXPECT_EQ(utf8_complaint(path), "");
    int status = 0;
    const std::string out = output_of("xmllint --noout --schema " + schema + " " + path, status);
    EXPECT_EQ(status, 0) << out;
    // The foreign bytes may sit in the label, the circuit, the faults or the host, so all four are
    // joined into one string and a single search serves every case.
    const std::string values = output_of(
        "xmllint --xpath \"concat(//testsuite[1]/properties/property[@name='label']/@value, '|',"
        " //testsuite[1]/properties/property[@name='circuit']/@value, '|',"
        " //testsuite[1]/properties/property[@name='faults']/@value, '|',"
        " //testsuite[2]/@hostname)\" " +
            path,
        status, true);
    // This holds for the noncharacters as well: U+FFFE and U+FFFF are well-formed UTF-8, but XML
    // 1.0 does not allow them, so they must be replaced here although TAP keeps them.
    EXPECT_NE(values.find("\uFFFD"), std::string::npos) << values;
    EXPECT_EQ(values.find('?'), std::string::npos) << values;
  }
}

}  // namespace
}  // namespace circuitcheck::reporttest
