# The recordings as sigrok-cli (the reader PulseView uses) reads them back, for the recording
# tests on the simulated bench (record.sh) and on the Firmata bench. Source after lib.sh and
# steps.sh; needs sigrok-cli.

pins="p01_strobe, p02_d0, p03_d1, p04_d2, p05_d3, p06_d4, p07_d5, p08_d6, p09_d7, p10_ack, p11_busy, p12_paper_out, p13_select, p14_auto_feed, p15_error, p16_init, p17_select_in"

# read_back FILE: sigrok-cli's samples of the file, one line of 17 levels (p01 first) each;
# a VCD at one sample per time step, a CSV at one sample per row. The channel names and a
# clean read are checked on the way.
read_back() {
  local input=vcd
  [[ $1 == *.csv ]] && input="csv:column_formats=t,17l"
  sigrok-cli -I "$input" -i "$1" -O csv >"$E2E_DIR/sigrok.out" 2>"$E2E_DIR/sigrok.err" ||
    fail "sigrok-cli cannot read $1: $(cat "$E2E_DIR/sigrok.err")"
  [[ ! -s $E2E_DIR/sigrok.err ]] || fail "sigrok-cli on $1: $(cat "$E2E_DIR/sigrok.err")"
  grep -qxF "; Channels (17/17): $pins" "$E2E_DIR/sigrok.out" ||
    fail "sigrok-cli found other channels in $1: $(grep Channels "$E2E_DIR/sigrok.out")"
  grep -E '^[01](,[01]){16}$' "$E2E_DIR/sigrok.out" || fail "sigrok-cli found no samples in $1"
}

# A file on disk ends after a whole record: a line end, and a last line that is a time, a
# value change or a CSV row.
expect_whole() {
  [[ $(tail -c 1 "$1" | od -An -c | tr -d ' ') == '\n' ]] || fail "$1 ends inside a line"
  [[ $(tail -n 1 "$1") =~ ^(#[0-9]+|[01][!-1]|\$end|[0-9]+\.[0-9]{6}(,[01]){17})$ ]] ||
    fail "$1 ends with '$(tail -n 1 "$1")'"
}

# kordane_records_3_plus_4 PROGRAM ARGS...: kordane (ARGS put the adder behind its port) in a
# real terminal, the exchange 3+4 recorded as VCD and as CSV; each file read back holds the
# levels the exchange made, in their order.
kordane_records_3_plus_4() {
  local file states expected first_data first_sign
  # Pins p01..p17 as the exchange leaves them, state by state: the start (adder, minus,
  # 0-0: every answer pin low, p14 pulled low); data 0x43 (A 3, B 4: d0, d1, d6); control
  # 0x01, plus: p01 low, p14 released high, p16 low; p14 read pulled low (not negative);
  # the answer 7 on p15, p13, p12.
  local start=1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1
  local data=1,1,1,0,0,0,0,1,0,0,0,0,0,0,0,1,1
  local plus=0,1,1,0,0,0,0,1,0,0,0,0,0,1,0,0,1
  local sign=0,1,1,0,0,0,0,1,0,0,0,0,0,0,0,0,1
  local answer=0,1,1,0,0,0,0,1,0,0,0,1,1,0,1,0,1
  for file in "$E2E_DIR/exchange.vcd" "$E2E_DIR/exchange.csv"; do
    e2e_start 80 25 "$@" --record "$file"
    kordane_answers 3 + 4 +7
    send_keys a
    send_keys b
    wait_for "Bezeichnung"
    send_keys q
    wait_for_exit 0
    tmux -L "$E2E_SOCKET" kill-server
    expect_whole "$file"
    read_back "$file" >"$E2E_DIR/samples"
    states=$(uniq "$E2E_DIR/samples")
    # The data and the control write may share a millisecond, but each has a step of its own.
    expected=$(printf '%s\n' "$start" "$data" "$plus" "$sign" "$answer")
    [[ $states == "$expected" ]] ||
      fail "sigrok-cli reads from $file:"$'\n'"$states"$'\n'"expected:"$'\n'"$expected"
    if [[ $file == *.vcd ]]; then
      # One sample per millisecond: the sign is read after the second's pause. Measured
      # from the data write: the control write's sample may be a step after its time.
      first_data=$(grep -m 1 -nxF "$data" "$E2E_DIR/samples" | cut -d: -f1)
      first_sign=$(grep -m 1 -nxF "$sign" "$E2E_DIR/samples" | cut -d: -f1)
      ((first_sign - first_data >= 1000)) ||
        fail "the sign came $((first_sign - first_data)) ms after the operands"
    fi
  done
}
