#!/usr/bin/env bash
# The real programs on the guest's console against the kernel drivers, driven from a host
# terminal: CASE is PROGRAM-BACKEND, e.g. portlupe-raw or kordane-ppdev; the backend
# ppdev-lp is ppdev for a user who is in group lp and not root.
source "$(dirname "$0")/lib.sh"
driver_prepare "$@"
case_name=${DRIVER_ARGS[0]}
program=${case_name%%-*}
user=()
case ${case_name#*-} in
  raw) port=raw:378 drivers=parport,parport_pc ;;
  ppdev) port=ppdev:/dev/parport0 drivers=parport,parport_pc,ppdev ;;
  ppdev-lp) port=ppdev:/dev/parport0 drivers=parport,parport_pc,ppdev user=(bench.user=1000,1000,7) ;;
  *) fail "unknown case $case_name" ;;
esac
boot_console program "bench.drivers=$drivers" "bench.run=$program,--port,$port" "${user[@]}"

# program_end STATUS: the program ended with STATUS, the terminal settings as before, and on
# standard error nothing over /dev/port; over ppdev only its warning that pin 14 is not seen
# (said at the start and again after the end).
program_end() {
  if [[ $port == ppdev:* ]]; then
    local warning="^$program: /dev/parport0: .*Pin 14"
    wait_report "BENCH-END"
    local errors
    errors=$(report | sed -n 's/^stderr: //p')
    grep -qE -- "$warning" <<<"$errors" || fail "no warning about ppdev on standard error"
    expect_end "$1" "$warning"
  else
    expect_end "$1"
  fi
}

# The monitor's clock: hours, minutes and seconds at column 36 of row 24.
clock() { screen_text | sed -n 24p | cut -c36-43; }
is_time() { [[ $1 =~ ^[\ 12][0-9]:[0-5][0-9]:[0-5][0-9]$ ]]; }

case $program in
  portlupe)
    wait_for "Bezeichnung"
    # The serial line draws the screen over a while: wait for each part.
    wait_for "01  02  03  04  05  06  07  08  09  10  11  12  13"
    wait_for "Info:(LPT1) Anfangsadresse port=peek(0x0040,0x0008)"
    for ((i = 0; i < 100; i++)); do
      first=$(clock)
      is_time "$first" && break
      sleep 0.1
    done
    is_time "$first" || fail "no clock on row 24: '$first'"
    for ((i = 0; i < 100; i++)); do
      now=$(clock)
      is_time "$now" && [[ $now != "$first" ]] && break
      sleep 0.1
    done
    [[ $now != "$first" ]] || fail "the clock stands at $first"
    send_keys x
    program_end 0
    ;;
  kordane)
    wait_for "Geben Sie Zahl A ein von 0 bis 9"
    send_keys 3
    wait_for "Geben Sie + oder - ein"
    send_keys +
    wait_for "Geben Sie Zahl B ein von 0 bis 9"
    send_keys 4
    wait_for "A:3   B:4  ZSAB:43"
    # From outside the guest: the port's data latch holds B<<4|A, and the control low bits 1.
    data=$(monitor_in 0x378)
    [[ $data == 43 ]] || fail "data register 0x378 reads '$data', expected 43"
    control=$(monitor_in 0x37a)
    [[ -n $control ]] && (((0x$control & 0x0F) == 1)) ||
      fail "control register 0x37a reads '$control', expected low bits 1"
    wait_for "Die richtige Antwort ist:7"
    send_keys a
    send_keys b
    wait_for "Bezeichnung"
    send_keys q
    program_end 0
    ;;
  tavrin)
    wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
    send_keys Space
    wait_for "0.ENDE"
    send_keys 9 Enter
    wait_for "Bezeichnung"
    wait_for "Masseleitung"
    send_keys x
    wait_for "╚════════>9<════════╝"
    send_keys 0 Enter
    program_end 1
    ;;
  *) fail "unknown program $program" ;;
esac
echo "$case_name ok"
