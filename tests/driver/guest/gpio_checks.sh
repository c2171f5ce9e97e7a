# The whole-circuit checks on the gpio backend against the circuits the player plays on the
# gpio-sim bank: healthy boards and boards with two answer pins swapped, at --settle auto:5.
# The player answers a write within its period of 1 ms and the time of one pass, on the
# guest's own clock, however busy the host is; auto reads until the answer has kept still for
# its window, and a window of 5 ms outlasts that wait several times over. Each check's
# duration, from its JSON report, is printed for the record: on the guest's clock it is the
# same from run to run.
# bench.checks= names the program whose checks run: kordane (with the player alone first, and
# the recording) or mervolt; the two boot guests of their own, so that they run side by side.
# First the bank and the player alone, through the libgpiod tools.
. /bench/common.sh
program=$(arg checks)
gpio_bank
gpiodetect

# answer: the adder's answer pins as gpioget reads them: 15, 13, 12, 10, 11 (weights 1..16),
# then 14 (low: not negative). The player may take a moment to start.
answer() {
  tries=0
  while [ $tries -lt 50 ]; do
    got=$(gpioget bench-port 14 12 11 9 10 13)
    [ "$got" = "$1" ] && break
    sleep 0.1
    tries=$((tries + 1))
  done
  echo "$got"
}
# 3 + 4: data 0x43 on pins 2-9 (lines 1-8), pin 1 low (plus); with 12 and 13 swapped, 3 + 2
# (5 on 15 and 12) reads 3.
# player_reads NAME ANSWER LINES PLAYER-ARGS...: the player's answer to the input lines
# gpioset holds (line=level ...), for the circuit it plays.
player_reads() {
  what=$1 expected=$2 lines=$3
  shift 3
  play "$@"
  # shellcheck disable=SC2086  # the lines are separate words
  gpioset --mode=signal bench-port $lines &
  holder=$!
  got=$(answer "$expected")
  check "player $what reads $got" [ "$got" = "$expected" ]
  kill $holder
  wait $holder
  stop_play
}
if [ "$program" = kordane ]; then
  player_reads 3+4 "1 1 1 0 0 0" "0=0 1=1 2=1 3=0 4=0 5=0 6=0 7=1 8=0" adder
  player_reads "swapped 3+2" "1 1 0 0 0 0" "0=0 1=1 2=1 3=0 4=0 5=0 6=1 7=0 8=0" adder --swap 12,13
fi

# board NAME PROGRAM EXERCISES STATUS DIAGNOSIS CIRCUIT [--swap P,Q]: PROGRAM's check on the
# board CIRCUIT plays; the result, its count and diagnosis (text/ARGS: more arguments).
board() {
  board_name=$1 board_program=$2 board_exercises=$3 board_status=$4 board_diagnosis=$5
  shift 5
  play "$@"
  /bench/$board_program --check --port gpio:bench-port --report /tmp/check.json $board_args \
    >/tmp/check 2>/tmp/err
  status=$?
  stop_play
  echo "duration check-$board_name: $(sed -n 's/^ *"duration_s": \([0-9.]*\).*/\1/p' /tmp/check.json) s"
  check "check-$board_name (status $status)" [ $status = "$board_status" ]
  check "check-$board_name counts" grep -q "^Prüfung: $board_exercises Aufgaben" /tmp/check
  check "check-$board_name diagnosis: $board_diagnosis" grep -qxF "Diagnose: $board_diagnosis" /tmp/check
  check "check-$board_name stderr empty" [ ! -s /tmp/err ]
  grep "^Diagnose: " /tmp/check
  sed 's/^/stderr: /' /tmp/err
}
board_args="--settle auto:5"
case $program in
  kordane)
    board kordane kordane 512 0 "kein Fehler" adder
    # The recording at a fixed wait of 5 ms, longer than the player takes to answer: one read
    # per exchange, so that pin 14 falls once in each exercise whose result is not negative.
    # Auto's many reads also see the player pass through the states between two exercises.
    # Its time steps are milliseconds: the file spans the program's whole run, which on the
    # guest's clock lasts long enough to make a million samples a second too many to read.
    board_args="--settle 5 --record /tmp/check.vcd --record-timescale 1ms"
    board kordane-recorded kordane 512 0 "kein Fehler" adder
    board_args="--settle auto:5"
    board kordane-swapped kordane 512 1 "Pins 12 und 13 vertauscht" adder --swap 12,13
    # The healthy kordane check's recording, for sigrok-cli on the host.
    echo "@@ file check.vcd"
    cat /tmp/check.vcd
    echo "@@ end"
    ;;
  mervolt)
    board mervolt mervolt 200 0 "kein Fehler" adder-bcd
    board mervolt-swapped mervolt 200 1 "Pins 12 und 13 vertauscht" adder-bcd --swap 12,13
    ;;
  *) echo "not ok bench.checks=$program names no program" ;;
esac
echo "cases done"
