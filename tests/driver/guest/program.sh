# One program on the console ttyS0, the host's tmux terminal: bench.drivers= names the modules
# to load, bench.run= the program and its arguments. Reports its status, whether the terminal
# settings came back, and its standard error.
. /bench/common.sh
drivers $(arg drivers)
set -- $(arg run)
tty=/dev/ttyS0
stty -F $tty rows 25 cols 80
before=$(stty -F $tty -g)
echo "start $*"
TERM=tmux-256color LANG=C.UTF-8 setsid -c "/bench/$@" <$tty >$tty 2>/tmp/err
echo "status $?"
after=$(stty -F $tty -g)
if [ "$before" = "$after" ]; then echo "stty kept"; else echo "stty changed: $before / $after"; fi
echo "stderr lines $(wc -l </tmp/err)"
sed 's/^/stderr: /' /tmp/err
