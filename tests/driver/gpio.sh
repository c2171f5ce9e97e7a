#!/usr/bin/env bash
# The gpio backend on the kernel's GPIO simulator: gpio-sim (built from Debian's kernel
# source) gives the guest a bank of 17 lines labelled bench-port; the circuit player plays
# the simulated bench's circuits on it from outside. CASE: portlupe, kordane, mervolt,
# tavrin-6, tavrin-7 (a program on the guest's console, driven from a host terminal),
# checks-kordane and checks-mervolt (the program's --check, healthy and swapped; kordane's
# also with --record, read by sigrok-cli) or
# refusals (the starts the backend refuses, and --ports).
source "$(dirname "$0")/lib.sh"
# The key sequences the end-to-end tests type as well.
source "$DRIVER_SOURCE/../e2e/steps.sh"
DRIVER_GPIO=1
driver_prepare "$@"
case_name=${DRIVER_ARGS[0]}
port=bench.run=${case_name%%-*},--port,gpio:bench-port

case $case_name in
  portlupe)
    # Two patterns in turn on the input pins, each the other's opposite, so that every input
    # shows both levels. The status column shows register bits: Busy (11) inverted.
    boot_console program "$port" bench.pulls=10:up,11:down,12:up,13:down,14:down,15:up/10:down,11:up,12:down,13:up,14:up,15:down
    wait_for "Bezeichnung"
    wait_for "Ein B 4    B6 1" "Ein B-3    B7 1" "Ein B 2    B5 1" "Ein B 1    B4 0" \
      "Ein B 0    B3 1" "AZ 0"
    wait_for "Ein B 4    B6 0" "Ein B-3    B7 0" "Ein B 2    B5 0" "Ein B 1    B4 1" \
      "Ein B 0    B3 0" "AZ 1"
    send_keys x
    expect_end 0
    ;;
  kordane)
    # Two runs on the adder: 3+4 and 2-7; row 13 shows the circuit's answer.
    boot_console program "$port" bench.circuit=adder bench.runs=2
    for exchange in "3 + 4 +7" "2 - 7 -5"; do
      # shellcheck disable=SC2086  # the exchange's words are separate arguments
      kordane_answers $exchange
      send_keys a
      send_keys b
      wait_for "Bezeichnung"
      send_keys q
    done
    expect_end 0
    ;;
  mervolt)
    # 3 + 4 on adder-bcd: the circuit's answer 7 and no sign, then the computed one.
    source "$DRIVER_SOURCE/../e2e/glyphs.sh"
    export LC_ALL=C.UTF-8
    boot_console program "$port" bench.circuit=adder-bcd
    wait_for "ＭＥＲＶＯＬＴ  Ｖ１．０"
    wait_for_glyph 5 "$zero"
    mervolt_adds_3_and_4
    send_keys x
    wait_for_glyph 35 "$seven"
    expect_glyph 29 "$nothing"
    send_keys x
    wait_for "Ｄａｓ  Ｐｒｏｇｒａｍｍ  ｂｅｅｎｄｅｎ  ［ＥＳＣ］"
    expect_glyph 29 "$plus"
    send_keys Escape
    wait_for "Bezeichnung"
    send_keys z
    expect_end 0
    ;;
  tavrin-6)
    # Item 6, the adder test, 7 + 5 on the workbench circuit.
    boot_console program "$port" bench.circuit=workbench
    tavrin_start_adds_7_and_5_to_12
    send_keys 0 Enter
    expect_end 1
    ;;
  tavrin-7)
    # Item 7, the speed monitor, on the speed circuit, whose reading counts by itself.
    boot_console program "$port" bench.circuit=speed
    wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
    send_keys Space
    wait_for "0.ENDE"
    tavrin_speed_counts
    send_keys 0 Enter
    expect_end 1
    ;;
  checks-kordane | checks-mervolt)
    program=${case_name#checks-}
    expected=8 # 2 checks of 4 results
    if [[ $program == kordane ]]; then
      command -v sigrok-cli >/dev/null ||
        skip "sigrok-cli not found; the Debian package sigrok-cli brings it"
      expected=14 # the player twice, 3 checks of 4
    fi
    boot_batch gpio_checks 280 "bench.checks=$program"
    report | grep -v '^[01x#$]' || true
    report_has -x "cases done" || fail "the guest did not run every case"
    results=$(report | grep -E '^(ok|not ok) ')
    (($(wc -l <<<"$results") == expected)) || fail "expected $expected results"
    ! grep -q '^not ok' <<<"$results" || fail "checks failed: $(grep '^not ok' <<<"$results")"
    [[ $program == kordane ]] || { echo "gpio $case_name ok"; exit 0; }
    # The healthy check's recording as sigrok-cli reads it: the 17 pins by name, and pin 14
    # pulled low by the adder in each of the 392 exercises whose result is not negative.
    report_file check.vcd >"$DRIVER_DIR/check.vcd"
    sigrok-cli -I vcd -i "$DRIVER_DIR/check.vcd" -O csv >"$DRIVER_DIR/samples" \
      2>"$DRIVER_DIR/sigrok.err" || fail "sigrok-cli cannot read the recording: $(cat "$DRIVER_DIR/sigrok.err")"
    [[ ! -s $DRIVER_DIR/sigrok.err ]] || fail "sigrok-cli: $(cat "$DRIVER_DIR/sigrok.err")"
    grep -qxF "; Channels (17/17): p01_strobe, p02_d0, p03_d1, p04_d2, p05_d3, p06_d4, p07_d5, p08_d6, p09_d7, p10_ack, p11_busy, p12_paper_out, p13_select, p14_auto_feed, p15_error, p16_init, p17_select_in" \
      "$DRIVER_DIR/samples" || fail "sigrok-cli found other channels: $(grep Channels "$DRIVER_DIR/samples")"
    low=$(grep -E '^[01](,[01]){16}$' "$DRIVER_DIR/samples" |
      awk -F, '$14 == 0 && last == 1 { n++ } { last = $14 } END { print n + 0 }')
    ((low == 392)) || fail "sigrok-cli reads p14 low in $low exercises, not 392"
    ;;
  refusals)
    boot_batch gpio_refusals 170
    report | grep -v '^@@'
    report_has -x "cases done" || fail "the guest did not run every case"
    results=$(report | grep -E '^(ok|not ok) ')
    (($(wc -l <<<"$results") == 18)) || fail "expected 18 results (6 cases for 3 programs)"
    ! grep -q '^not ok' <<<"$results" || fail "refusals failed: $(grep '^not ok' <<<"$results")"
    drawn=$(console_drawn)
    [[ -z $drawn ]] || fail "programs drew on their terminal: $drawn"
    # --ports: the bank by name and label with its 17 lines, all free and the PORT to use (as
    # root, and as a user in group gpio), or with one line taken, 16 free and who holds it.
    for listing in "ports 0 17 erreichbar mit --port gpio:bench-port" \
      "ports-gpio 0 17 erreichbar mit --port gpio:bench-port" "ports-busy 1 16 'gpioset'"; do
      read -r name status free expected <<<"$listing"
      report_has -x "$name status $status" || fail "--ports ($name) did not end with status $status"
      text=$(report_file "$name")
      for word in gpiochip0 bench-port 17 "$free"; do
        grep -qw -- "$word" <<<"$text" || fail "--ports ($name) lacks '$word': $text"
      done
      grep -qF -- "$expected" <<<"$text" || fail "--ports ($name) lacks '$expected': $text"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "gpio $case_name ok"
