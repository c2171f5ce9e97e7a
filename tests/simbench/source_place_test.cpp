// The place a refusal names for a cell, from Yosys's src attribute.
#include "simbench/netlist/source_place.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SourcePlace, TheFileAndLineOfTheFirstPlace) {
  const struct {
    const char* source;
    const char* place;
  } cases[] = {
      {"addierer.v:12.3-12.20", "addierer.v, Zeile 12"},
      {"/home/kim/addierer.v:7.1-9.4|teil.v:3.5-3.9", "/home/kim/addierer.v, Zeile 7"},
      {"C:\\kurs\\a.v:4.2-4.8", "C:\\kurs\\a.v, Zeile 4"},
      {"a.v:5", "a.v, Zeile 5"},
      {"", ""},
      {"addierer.v", ""},
      {":12.3-12.20", ""},
      {"a.v:x.1-2.3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(source_place(c.source), c.place);
  }
  // Without a place the reason stands alone, with no ": " before it.
  EXPECT_EQ(at_source_place("a.v:3.1-3.2", "Grund"), "a.v, Zeile 3: Grund");
  EXPECT_EQ(at_source_place("", "Grund"), "Grund");
}

}  // namespace
}  // namespace platform
