# One program on the console ttyS0, the host's tmux terminal: bench.drivers= names the modules
# to load, bench.run= the program and its arguments, bench.runs= how many times one after
# the other (1), bench.user=UID,GID,GROUP... whom to run it as (with /dev/parport0 given to
# group lp, as a distribution sets it up). On the gpio-sim bank: bench.circuit=NAME plays
# that circuit behind it; bench.pulls=PIN:up|down,.../... plays those levels, a pattern a
# second in turn. Reports each run's status, whether the terminal settings came back, and
# its standard error.
. /bench/common.sh
drivers $(arg drivers)
circuit=$(arg circuit) pulls=$(arg_raw pulls)
if [ -n "$circuit$pulls" ]; then
  gpio_bank
  [ -n "$circuit" ] && play $circuit
  if [ -n "$pulls" ]; then
    while :; do
      for pattern in $(echo "$pulls" | tr / ' '); do
        for p in $(echo "$pattern" | tr , ' '); do pull "${p%:*}" "${p#*:}"; done
        sleep 1
      done
    done &
  fi
fi
set -- $(arg run)
tty=/dev/ttyS0
stty -F $tty rows 25 cols 80
before=$(stty -F $tty -g)
echo "start $*"
as=""
user=$(arg user)
if [ -n "$user" ]; then
  chown root:lp /dev/parport0
  chmod 0660 /dev/parport0
  set -- $user
  uid=$1
  shift
  as="as_user $uid $(echo "$@" | tr ' ' ,)"
  set -- $(arg run)
fi
runs=$(arg runs)
for run in $(seq "${runs:-1}"); do
  TERM=tmux-256color LANG=C.UTF-8 $as setsid -c "/bench/$@" <$tty >$tty 2>>/tmp/err
  echo "status $?"
done
after=$(stty -F $tty -g)
if [ "$before" = "$after" ]; then echo "stty kept"; else echo "stty changed: $before / $after"; fi
echo "stderr lines $(wc -l </tmp/err)"
sed 's/^/stderr: /' /tmp/err
