# Ports the real drivers refuse: each program must say so in one line on standard error that
# names the device, draw nothing on its terminal ttyS0 (the host reads the console between the
# "@@" markers) and end with status 2.
. /bench/common.sh

drivers parport parport_pc
refuse no-ppdev root /dev/parport0 --port ppdev:/dev/parport0
drivers ppdev lp
refuse lp-holds-port root /dev/parport0 --port ppdev:/dev/parport0
rmmod lp
refuse missing-device root /dev/parport1 --port ppdev:/dev/parport1
refuse not-a-port root /dev/null --port ppdev:/dev/null
chown root:lp /dev/parport0
chmod 0660 /dev/parport0
refuse not-in-group-lp user /dev/parport0 --port ppdev:/dev/parport0
refuse raw-not-root user /dev/port --port raw:378
refuse raw-not-a-parallel-port root --any-base --port raw:70
refuse raw-on-a-device root "weder /dev/port" --port raw:378:/dev/zero

# The control register through /dev/port, as two hex digits.
control() { dd if=/dev/port bs=1 skip=890 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n'; }

# A start refused for want of a terminal opens no port: ppdev's claim would set control 0x0C.
printf '\005' | dd of=/dev/port bs=1 seek=890 count=1 conv=notrunc 2>/dev/null
/bench/portlupe --port ppdev:/dev/parport0 </dev/null >/dev/null 2>/tmp/err
check "no-terminal-moves-no-pin (status $?, control $(control))" [ "$(control)" = c5 ]

# --ports on the real driver: as root both ways work; lp takes ppdev away; a stranger has none.
ports() { # ports NAME WHO STATUS TEXT
  as=""
  [ "$2" = user ] && as="as_user 1000 1000"
  $as /bench/portlupe --ports >/tmp/ports 2>&1
  status=$?
  check "ports-$1 (status $status)" [ $status = "$3" ]
  check "ports-$1 says: $4" grep -qF -- "$4" /tmp/ports
}
ports root root 0 "erreichbar mit --port ppdev:/dev/parport0"
ports root-raw root 0 "erreichbar mit --port raw:378"
ports stranger user 1 "kein Zugriff auf /dev/parport0"
drivers lp
ports lp root 0 "belegt: der Druckertreiber lp hält den Port"
rmmod lp
cat /tmp/ports

# The whole-circuit check on the real driver: the emulated port has no adder behind it, so
# every check finds faults (status 1) and ends with a diagnosis, explained or not.
# (The shell's variables are global: check() has its own name, so these have others.)
board() { # board NAME PROGRAM EXERCISES ARGS...
  board_name=$1 board_program=$2 board_exercises=$3
  shift 3
  /bench/$board_program --check --settle 1 "$@" >/tmp/check 2>/tmp/err
  board_status=$?
  check "check-$board_name (status $board_status)" [ $board_status = 1 ]
  check "check-$board_name diagnoses" grep -q "^Diagnose: " /tmp/check
  check "check-$board_name counts" grep -q "^Prüfung: $board_exercises Aufgaben" /tmp/check
  grep "^Diagnose: " /tmp/check
}
board kordane-raw kordane 512 --port raw:378
board mervolt-ppdev mervolt 200 --port ppdev:/dev/parport0

# Lockdown closes /dev/port even to root (and cannot be lifted again: last).
echo integrity >/sys/kernel/security/lockdown
refuse lockdown root "Kernel-Lockdown" --port raw:378
echo "cases done"
