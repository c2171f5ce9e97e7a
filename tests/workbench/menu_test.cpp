#include <gtest/gtest.h>

#include <string>

#include "platform/program_info.hpp"
#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

class Menu : public WorkbenchTest {
 protected:
  // Runs the whole program from its start; returns its exit status, or -1 when the script
  // ran out of keys first.
  int run_program() {
    try {
      tavrin::run(wb);
    } catch (const platform::ProgramExit& exit) {
      return exit.status;
    } catch (const platform::InputExhausted&) {
    }
    return -1;
  }
  // The highlighted item as the menu box's bottom row shows it.
  std::string bottom_row() { return shown(3, 15, 21); }
  uint8_t row_background(int item) {
    const int row = item == 0 ? 14 : 3 + item;
    return keys.last_presented().at(4, row).attr >> 4;
  }
};

TEST_F(Menu, StartsOnItemZeroAfterTheAboutBoxAndEnterEndsWithStatusOne) {
  keys.type(" ");   // dismisses the about box
  keys.type("\r");  // runs the highlighted item: 0.ENDE
  EXPECT_EQ(run_program(), 1);
  EXPECT_EQ(bottom_row(), "╚════════>0<════════╝");
  EXPECT_EQ(shown(3, 13, 21), "╠════════>0<════════╣");
}

TEST_F(Menu, DrawsDesktopStatusLineShadowAndMenuBox) {
  keys.type(" ");
  run_program();
  const std::string fill = [] {
    std::string s;
    for (int i = 0; i < 80; ++i)
      s += "▒";
    return s;
  }();
  EXPECT_EQ(shown(1, 1, 80), fill);
  EXPECT_EQ(shown(1, 23, 80), fill);
  EXPECT_EQ(shown(1, 24, 80),
            "->  2026 lab.example     <[ MyTavrin V1.0 ]>    Zahlen,Steurzeichen and ENTER <-");
  EXPECT_EQ(shown(1, 25, 80), std::string(80, ' '));
  const platform::Screen& s = keys.last_presented();
  EXPECT_EQ(s.at(1, 1).attr, 0x1F);
  EXPECT_EQ(s.at(80, 25).attr, 0x1F);
  // The shadow: one column right of and one row below the box.
  EXPECT_EQ(s.at(24, 4).attr >> 4, 0);
  EXPECT_EQ(s.at(4, 16).attr >> 4, 0);
  EXPECT_EQ(s.at(24, 3).ch, 0xB1);
  const char* rows[13] = {"╔════MyTavrin V1.0══╗", "║1.HILFE           »║", "║2.ANSCHLUSS       »║",
                          "║3.PIN-BELEGUNG    »║", "║4.BIT EINSTELLUNG »║", "║5.EINSTELLUNGSINFO»║",
                          "║6.4-BIT VA        »║", "║7.PROZESS STARTEN »║", "║8.ABOUT           N║",
                          "║9.LPT1-INFO       N║", "╠════════>0<════════╣", "║0.ENDE             ║",
                          "╚════════>0<════════╝"};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(shown(3, 3 + i, 21), rows[i]) << i + 1;
  EXPECT_EQ(row_background(0), 4);  // the highlight: red
  EXPECT_EQ(row_background(1), 1);
  EXPECT_EQ(s.at(3, 3).attr, 0x1F);
}

TEST_F(Menu, KeysMoveTheHighlightAndWrapAround) {
  struct Case {
    int from;
    std::string keys;
    int to;
  } cases[] = {
      {1, std::string("\0H", 2), 0},
      {0, std::string("\0H", 2), 9},
      {9, std::string("\0P", 2), 0},
      {0, std::string("\0P", 2), 1},
      {5, std::string("\0I", 2), 4},
      {5, std::string("\0Q", 2), 6},
      {5, "H", 4},
      {5, "I", 4},
      {5, "P", 6},
      {5, "Q", 6},
      {5, " ", 6},
      {5, "h", 5},
      {5, "i", 5},
      {5, "p", 5},
      {5, "q", 5},
      {5, "3", 3},
      {5, "37", 7},
      {5, "x", 5},
      {5,
       std::string("\0"
                   "2",
                   2),
       2},  // an extended key whose scan code is a digit's
  };
  for (const Case& c : cases) {
    wb.akt = static_cast<int16_t>(c.from);
    keys.type(c.keys);
    EXPECT_FALSE(run([&] { manui1(wb); }));
    EXPECT_EQ(wb.akt, c.to) << c.from << " " << c.keys;
    EXPECT_EQ(bottom_row(), "╚════════>" + std::to_string(c.to) + "<════════╝");
    EXPECT_EQ(row_background(c.to), 4);
  }
}

TEST_F(Menu, SeparatorRowShowsTheManualSettingsFlags) {
  wb.AUTO = 5;
  EXPECT_FALSE(run([&] { manui1(wb); }));
  EXPECT_EQ(shown(3, 13, 21), "╠════════>5<════════╣");
}

TEST_F(Menu, TheKeyWaitAfterAnItemTakesOnlyTheFirstByteOfACursorKey) {
  keys.type(" ");          // about box
  keys.type("1\r");        // help
  keys.type_extended(80);  // the wait takes its 0; Down then reaches the menu
  EXPECT_EQ(run_program(), -1);
  EXPECT_EQ(wb.akt, 2);
  EXPECT_EQ(bottom_row(), "╚════════>2<════════╝");
}

TEST_F(Menu, ItemsEightAndNineReloadTheStartupDefaultsButKeepAutoAndTheHighlight) {
  for (const char item : {'8', '9'}) {
    wb.test = 1;  // the about box of the start has been shown
    startup(wb);
    wb.port = 0x278;
    wb.pname = "EINGESTELLT AUF";
    wb.PIN3 = 1;
    wb.BIT1 = 'n';
    wb.AUTO = 7;
    keys.type(std::string(1, item) + "\r");
    keys.type("k");  // ends the about box or the port monitor
    EXPECT_TRUE(run([&] { menu(wb); })) << item;
    EXPECT_EQ(wb.port, 0x378) << item;
    EXPECT_STREQ(wb.pname, "[A] LPT1 0x0040,0x0008");
    EXPECT_EQ(wb.PIN3, 12);
    EXPECT_EQ(wb.BIT1, 0);
    EXPECT_EQ(wb.AUTO, 7);
    EXPECT_EQ(wb.akt, item - '0');
    EXPECT_EQ(keys.keys_left() + con.keys_waiting(), 0u) << item;  // no further key wait
  }
}

TEST_F(Menu, APromptOfFortyFourCharactersFillsThePromptBox) {
  const std::string prompt(44, 'X');
  frage(wb, prompt.c_str());
  EXPECT_EQ(text(30, 2, 46), "║" + prompt + "║");
  EXPECT_EQ(text(30, 1, 46).substr(0, 3), "╔");
  EXPECT_EQ(text(75, 3, 1), "╝");
  EXPECT_EQ(con.cell(31, 2).attr, 0x1F);
  // The caller goes on in the work area, at its top-left cell, nothing cleared there.
  EXPECT_EQ(con.wherex(), 1);
  EXPECT_EQ(con.wherey(), 1);
  con.cprintf("w");
  EXPECT_EQ(con.cell(30, 5).ch, 'w');
}

}  // namespace
}  // namespace tavrin
