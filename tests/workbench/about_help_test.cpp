#include <gtest/gtest.h>

#include <string>

#include "tests/support/expected_text.hpp"
#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

using About = WorkbenchTest;
using Help = WorkbenchTest;

using testsupport::repeated;

// The box as it stands on the screen: its empty seventh row writes nothing, so the rows
// after it stand one higher and the window's last row stays blank.
const std::string kAboutBox[11] = {
    "╔══════════════════════════════════════════╗",
    "║Autor.......................Werkstatt-Team║",
    "║Designer....................Werkstatt-Team║",
    "║Tester................................W.T.║",
    "║Programming Total Time.................35h║",
    "║E-MAIL:...............werkbank@lab.example║",
    "╠══════════════════════════════════════════╣",
    "║>>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<║",
    "║>>>>>>>>>>>>>  lab.example  <<<<<<<<<<<<<<║",
    "╚══════════════════════════════════════════╝",
    std::string(44, ' '),
};

TEST_F(About, DrawsFillNoticeShadowAndBoxAndWaitsForAKey) {
  EXPECT_FALSE(run([&] { info(wb); }));  // waiting for the key, all of it on view

  const std::string fill = repeated("▒", 80);
  for (int y : {1, 6, 24})
    EXPECT_EQ(shown(1, y, 80), fill) << "row " << y;
  EXPECT_EQ(shown(1, 25, 80), "Geschrieben 2026 vom Werkstatt-Team" + std::string(14, ' ') +
                                  "Mit belibiger Taste weiter..." + "  ");
  // Fill beside and below the box and shadow.
  for (auto [x, y] : {std::pair{18, 7}, {63, 7}, {65, 8}, {20, 18}, {65, 18}, {1, 19}}) {
    EXPECT_EQ(shown(x, y, 1), "▒") << x << "," << y;
    EXPECT_EQ(con.cell(x, y).attr, 0x1F) << x << "," << y;
  }
  for (int x : {1, 50, 78, 80})
    EXPECT_EQ(con.cell(x, 25).attr, 0x1F) << x;

  for (int y = 7; y <= 17; ++y) {
    EXPECT_EQ(shown(19, y, 44), kAboutBox[y - 7]) << "row " << y;
    for (int x : {19, 40, 62})
      EXPECT_EQ(con.cell(x, y).attr, 0x1F) << x << "," << y;
  }

  // The shadow: two columns right of and one row below the box, black on black.
  for (int y = 8; y <= 18; ++y)
    for (int x = 63; x <= 64; ++x) {
      EXPECT_EQ(con.cell(x, y), (platform::Cell{' ', 0x00})) << x << "," << y;
    }
  for (int x = 21; x <= 64; ++x)
    EXPECT_EQ(con.cell(x, 18), (platform::Cell{' ', 0x00})) << x;
}

TEST_F(About, TakesExactlyOneKeyByteAndLeavesItsWindowCurrent) {
  keys.type_extended(80);  // Down, pressed before the box is drawn
  ASSERT_TRUE(run([&] { info(wb); }));
  EXPECT_EQ(shown(19, 16, 44), kAboutBox[9]);  // drawn in full before the key was taken
  ASSERT_EQ(con.keys_waiting(), 1u);
  EXPECT_EQ(con.getch(), 80);  // the scan code is left for the menu

  EXPECT_EQ(con.attribute(), 0x1F);
  con.gotoxy(1, 1);
  con.cprintf("X");
  EXPECT_EQ(text(19, 7, 1), "X");
}

TEST_F(Help, DrawsTheTitledFrameOverTheWorkAreaAndReturnsAtOnce) {
  con.textbackground(4);
  con.clrscr();
  con.printf("%s", std::string(80 * 24, '#').c_str());
  ASSERT_TRUE(run([&] { a1(wb); }));  // no key wait of its own

  EXPECT_EQ(work(1, 1, 46), "╔" + repeated("═", 44) + "╗");
  EXPECT_EQ(work(1, 2, 46), "║HILFE" + std::string(39, ' ') + "║");
  for (int y = 3; y <= 17; ++y)
    EXPECT_EQ(work(1, y, 46), "║" + std::string(44, ' ') + "║") << y;
  EXPECT_EQ(work(1, 18, 46), "╚" + repeated("═", 44) + "╝");
  for (int y : {1, 2, 10, 18})
    for (int x : {1, 7, 46})
      EXPECT_EQ(work_attr(x, y), 0x1F) << x << "," << y;
  // Nothing beside it is touched.
  EXPECT_EQ(text(29, 5, 1), "#");
  EXPECT_EQ(text(76, 22, 1), "#");
  EXPECT_EQ(text(30, 4, 46), std::string(46, '#'));
  EXPECT_EQ(text(30, 23, 46), std::string(46, '#'));

  EXPECT_EQ(con.attribute(), 0x1F);
  con.gotoxy(1, 1);
  con.cprintf("X");
  EXPECT_EQ(text(30, 5, 1), "X");
}

}  // namespace
}  // namespace tavrin
