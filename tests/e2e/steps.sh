# Key sequences that the end-to-end tests (tmux on the host) and the driver tests (a guest's
# console) both type. Each harness gives send_keys and wait_for; mervolt's also needs
# glyphs.sh.

# tavrin from its menu: item 6, the adder test, 7 + 5, up to the line of the data sent.
tavrin_adds_7_and_5() {
  send_keys 6 Enter
  wait_for "PORT [A]UTOMATISCH     [E]INSTELLEN"
  send_keys a
  wait_for "Geben Sie Zahl A ein von 0 bis 9"
  send_keys 7
  wait_for "Geben Sie + oder - ein"
  send_keys +
  wait_for "Geben Sie Zahl B ein von 0 bis 9"
  send_keys 5
  wait_for "A:7 B:5 ZSAB:75 D:117 VZ:1  PORT:378"
}

# tavrin from its start: past the about box, item 6 with 7 + 5, its answer 12, and back in
# the menu on item 6.
tavrin_start_adds_7_and_5_to_12() {
  wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
  send_keys Space
  wait_for "0.ENDE"
  tavrin_adds_7_and_5
  send_keys x
  wait_for "7 + 5  =      12"
  send_keys x
  send_keys y
  wait_for "╚════════>6<════════╝"
}

# mervolt from its first exercise: A = 3 (Up three times), plus, B = 4 (typed), up to the line
# of the data sent.
mervolt_adds_3_and_4() {
  send_keys Up Up Up
  wait_for_glyph 5 "$three"
  send_keys Enter
  wait_for_glyph 11 "$minus"
  send_keys +
  wait_for_glyph 11 "$plus"
  send_keys Enter 4 Enter
  wait_for "Ａ：３    Ｂ：４    ＺＡＢ：４３    ＶＺ：１    ＰＯＲＴ：３７８"
}
