# Starts the gpio backend cannot make, each refused in one line before anything is drawn (see
# refuse): no such chip, a line another consumer holds, a chip node the user may not open,
# maps that name an unknown line, a line twice or miss a pin. Then --ports with the bank.
. /bench/common.sh
gpio_bank

refuse gpio-no-chip root no-such-chip --port gpio:no-such-chip

# gpioset holds line 11, pin 12, until it is killed.
gpioset --mode=signal bench-port 11=1 &
holder=$!
tries=0
until [ $tries -ge 50 ]; do
  case $(gpioinfo bench-port) in *'"gpioset"'*) break ;; esac
  sleep 0.1
  tries=$((tries + 1))
done
refuse gpio-line-busy root gpioset --port gpio:bench-port
# --ports: the bank with one line of 17 taken.
/bench/portlupe --ports >/tmp/ports-busy 2>&1
echo "ports-busy status $?"
kill $holder
wait $holder

# A node in group gpio, as distributions give it, opened by a user outside the group.
chown root:gpio "$GPIO_DEV"
chmod 0660 "$GPIO_DEV"
refuse gpio-permission user "$GPIO_DEV" --port gpio:bench-port

# map NAME PIN:LINE...: a map file of pins 1..17 on lines 0..16 but the pairs given; a LINE of
# "-" drops the pin.
map() {
  file=/tmp/$1
  shift
  { echo "# DB-25 pin, then its line"
    for pin in $(seq 17); do
      line=$((pin - 1))
      for pair in "$@"; do [ "${pair%:*}" = $pin ] && line=${pair#*:}; done
      [ "$line" = - ] || echo "$pin $line"
    done; } >$file
}
map unknown-line 5:nosuchline
map line-twice 5:3
map pin-missing 17:-
refuse gpio-map-unknown-line root nosuchline --port gpio:bench-port:/tmp/unknown-line
refuse gpio-map-line-twice root /tmp/line-twice --port gpio:bench-port:/tmp/line-twice
refuse gpio-map-pin-missing root /tmp/pin-missing --port gpio:bench-port:/tmp/pin-missing

/bench/portlupe --ports >/tmp/ports 2>&1
echo "ports status $?"
# The same as a user in group gpio.
as_user 1000 1000,997 /bench/portlupe --ports >/tmp/ports-gpio 2>&1
echo "ports-gpio status $?"
for f in ports ports-busy ports-gpio; do
  echo "@@ file $f"
  cat /tmp/$f
  echo "@@ end"
done
echo "cases done"
