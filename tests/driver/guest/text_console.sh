# tavrin and then mervolt on the text console tty1 with TERM=linux, on the simulated bench.
# The host presses the keys (the monitor's sendkey) and takes the pictures (screendump) this
# script asks for on the report, in the order asked: "keys KEY..." (QEMU's key names) and
# "picture NAME", which is followed by the screen's text, a line "NAME|ROW" for each row.
tty=/dev/tty1
set -- $(stty -F $tty size)
rows=$1 cols=$2
echo "size $cols $rows"

# The screen's text, one row a line, from the console's Unicode copy of it: fullwidth forms
# read as their ASCII characters, anything else beyond ASCII as ".".
screen() {
  od -An -v -tu4 -w4 /dev/vcsu1 | awk -v cols="$cols" '{
    c = $1 + 0
    if (c >= 65281 && c <= 65374) c -= 65248
    printf "%c", (c >= 32 && c < 127) ? c : 46
    if (NR % cols == 0) printf "\n"
  }'
}
# The first read has the kernel keep that copy from then on, with the characters written to
# the console rather than those its font shows.
screen >/dev/null

# shows TEXT: waits up to 60 s until the screen shows TEXT and has stopped changing.
shows() {
  tries=0
  while [ $tries -lt 300 ]; do
    case $(screen) in *"$1"*) shown=1 ;; *) shown=0 ;; esac
    if [ $shown = 1 ]; then
      before=$(md5sum </dev/vcsa1)
      sleep 0.2
      [ "$(md5sum </dev/vcsa1)" = "$before" ] && return 0
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  echo "tty1 did not show '$1':"
  screen
  exit 1
}
picture() {
  echo "picture $1"
  screen | sed "s/^/$1|/"
}
keys() { echo "keys $*"; }
# still NAME: a picture of a screen no program waits on: Enter says it has been taken.
still() {
  picture "$1"
  keys ret
  read -r _ <$tty
}

# run PROGRAM: starts it in the background in a session of its own on tty1.
run() {
  TERM=linux LANG=C.UTF-8 setsid -c "/bench/$1" <$tty >$tty 2>/tmp/err &
  program=$1 pid=$!
}
# ended: waits for the program and reports its status and standard error.
ended() {
  wait $pid
  echo "status $program $?"
  sed "s/^/stderr $program: /" /tmp/err
}

run tavrin
shows "Mit belibiger Taste weiter"
keys spc
shows "Zahlen,Steurzeichen and ENTER"
picture menu
keys 9 ret
shows "Masseleitung"
picture monitor
keys x
shows ">9<"
keys 0 ret
ended

# The font's glyph for a character it lacks (written for a fullwidth M) and its M.
printf '\033[H\033[J\357\274\255 M\n' >$tty
still glyphs

run mervolt
shows "u n d   E n t e r"
picture mervolt
keys 3 ret ret 4 ret
shows "P O R T"
keys a a
shows "b e e n d e n"
keys esc
shows "Masseleitung"
keys x
ended
still end
