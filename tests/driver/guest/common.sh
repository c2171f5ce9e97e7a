# Helpers the guest scenarios share.
mod() { insmod "/lib/modules/$1.ko"; }
drivers() { # drivers MODULE...: loads the modules in order
  for m in "$@"; do mod "$m" || echo "insmod $m failed"; done
}
# arg NAME: the value of bench.NAME= on the kernel command line, commas turned into spaces;
# arg_raw NAME: as written.
arg_raw() { sed -n "s/.*bench\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }
arg() { arg_raw "$1" | tr , ' '; }

# check NAME CONDITION...: one result line.
check() {
  name=$1
  shift
  if "$@"; then echo "ok $name"; else echo "not ok $name"; fi
}

# refuse NAME WHO TEXT ARGS...: portlupe, kordane and tavrin, each started with ARGS on the
# console ttyS0, must refuse: status 2 and one line on standard error that contains TEXT,
# nothing drawn (the host reads the console between the "@@" markers). WHO is root or user
# (uid 1000, in no group but its own).
refuse() {
  name=$1 who=$2 text=$3
  shift 3
  as=""
  [ "$who" = user ] && as="as_user 1000 1000"
  for program in portlupe kordane tavrin; do
    echo "@@ $name $program" >/dev/ttyS0
    TERM=tmux-256color LANG=C.UTF-8 $as "/bench/$program" "$@" </dev/ttyS0 >/dev/ttyS0 2>/tmp/err
    status=$?
    echo "@@ end" >/dev/ttyS0
    lines=$(wc -l </tmp/err)
    result="not ok"
    [ $status = 2 ] && [ $lines = 1 ] && grep -qF -- "$text" /tmp/err && result=ok
    echo "$result $name $program: status $status, $lines lines: $(cat /tmp/err)"
  done
}

# gpio_bank: the port of the gpio backend: a gpio-sim bank labelled bench-port with 17 lines,
# line N-1 for DB-25 pin N. GPIO_CHIP is its directory in sysfs, GPIO_DEV its device node.
gpio_bank() {
  drivers configfs gpio-sim
  mount -t configfs none /sys/kernel/config
  sim=/sys/kernel/config/gpio-sim/bench
  mkdir $sim $sim/bank0
  echo 17 >$sim/bank0/num_lines
  echo bench-port >$sim/bank0/label
  echo 1 >$sim/live
  GPIO_CHIP=/sys/devices/platform/$(cat $sim/dev_name)/$(cat $sim/bank0/chip_name)
  GPIO_DEV=/dev/$(cat $sim/bank0/chip_name)
  echo "gpio-sim bank $(cat $sim/bank0/chip_name) live: $(cat $sim/live)"
}
# pull PIN up|down: plays a level on the pin, as a board would.
pull() { echo "pull-$2" >"$GPIO_CHIP/sim_gpio$(($1 - 1))/pull"; }
# level PIN: the level on the pin, whoever drives it.
level() { cat "$GPIO_CHIP/sim_gpio$(($1 - 1))/value"; }
# play CIRCUIT [--swap P,Q]: the circuit player behind the bank until stop_play.
play() {
  circuit_player "$GPIO_CHIP" "$@" &
  player=$!
}
stop_play() {
  kill $player
  wait $player 2>/dev/null || :
}
