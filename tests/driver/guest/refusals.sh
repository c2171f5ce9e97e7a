# Ports the real drivers refuse: each program must say so in one line on standard error that
# names the device, draw nothing on its terminal ttyS0 (the host reads the console between the
# "@@" markers) and end with status 2.
. /bench/common.sh
tty=/dev/ttyS0

# refuse NAME WHO TEXT ARGS...: WHO is root or user (uid 1000, in no group but its own).
refuse() {
  name=$1 who=$2 text=$3
  shift 3
  as=""
  [ "$who" = user ] && as="as_user 1000 1000"
  for program in portlupe kordane tavrin; do
    echo "@@ $name $program" >$tty
    TERM=tmux-256color LANG=C.UTF-8 $as "/bench/$program" "$@" <$tty >$tty 2>/tmp/err
    status=$?
    echo "@@ end" >$tty
    lines=$(wc -l </tmp/err)
    result="not ok"
    [ $status = 2 ] && [ $lines = 1 ] && grep -qF -- "$text" /tmp/err && result=ok
    echo "$result $name $program: status $status, $lines lines: $(cat /tmp/err)"
  done
}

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
echo "cases done"
