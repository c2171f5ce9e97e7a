#!/usr/bin/env bash
# What the check writes goes where it belongs and nowhere else, with no terminal: closed
# standard descriptors, a report that is only ever whole, a folder without unnamed files, a
# planted link, a full disk, one file named twice, a FIFO, output that cannot be written, and
# the small refusals of the command line. Arguments: the program, kordane or mervolt, and the
# library no_tmpfile.
set -uo pipefail
prog=$1
no_tmpfile=$(realpath "$2")
name=$(basename "$prog")
tmp=$(mktemp -d)
trap '[[ -n ${small:-} ]] && umount "$small" 2>/dev/null; rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL $name: $*"
  [[ -e $tmp/err ]] && { echo "--- stderr ---"; cat "$tmp/err"; }
  exit 1
}

# run STATUS ARGS...: the check at --settle 0, its standard error in $tmp/err.
run() {
  local status=$1
  shift
  "$prog" --check --settle 0 "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  local got=$?
  [[ $got == "$status" ]] || fail "$* gave status $got, not $status"
}

# refused TEXT ARGS...: status 2, one line on standard error holding TEXT.
refused() {
  local text=$1
  shift
  run 2 "$@"
  [[ $(wc -l <"$tmp/err") == 1 ]] || fail "$* was not refused in one line"
  grep -qF -- "$text" "$tmp/err" || fail "$* did not say '$text'"
}

# Closed descriptors: whatever the program opens first must not become standard error or
# output. The port stand-in holds only the three registers' bytes, the recording only its own
# lines.
ports=$tmp/ports.bin
for closed in '2>&-' '1>&-' '0<&-'; do
  truncate -s 0 "$ports" && truncate -s 64K "$ports"
  eval "\"$prog\" --check --settle 0 --port raw:378:$ports --report /nonexistent/r.tap $closed" \
    >/dev/null 2>&1
  [[ $(tr -d '\0' <"$ports" | wc -c) == 0 ]] ||
    fail "with $closed the refusal went into the port file: $(tr -d '\0' <"$ports" | cut -c 1-80)"
  eval "\"$prog\" --check --settle 0 --record $tmp/r.vcd --report /nonexistent/r.tap $closed" \
    >/dev/null 2>&1
  [[ ! -s $tmp/r.vcd ]] || ! grep -q 'Bericht' "$tmp/r.vcd" ||
    fail "with $closed the refusal went into the recording"
  eval "\"$prog\" --check --settle 0 --port raw:378:$ports --record $tmp/r.vcd $closed" \
    >/dev/null 2>&1
  grep -qE '^(\$|#|[01bx])' "$tmp/r.vcd" && ! grep -qvE '^(\$|#|[01][!-~]+$|b|  |\s*$)' "$tmp/r.vcd" ||
    fail "with $closed the recording holds more than its records: $(grep -vE '^(\$|#|[01])' "$tmp/r.vcd" | sed -n 1,3p)"
  outside=$(od -An -tx1 -v "$ports" | tr -s ' \n' ' ' | wc -w)
  [[ $outside == 65536 ]] || fail "the port file changed size"
  [[ $(tr -d '\0' < <(head -c $((0x378)) "$ports") | wc -c) == 0 ]] ||
    fail "with $closed something was written below the port"
done
run 0 --report "$tmp/ok.json" 1>&-
[[ -s $tmp/ok.json ]] || fail "with standard output closed no report was written"

# A report is only ever whole: one interrupted in the middle of the check leaves the old
# report as it was, and no new file beside it.
run 0 --report "$tmp/good.tap"
cp "$tmp/good.tap" "$tmp/before.tap"
# The check is in the middle once its recording holds some exchanges: at 20 ms each, the 512
# take seconds more.
"$prog" --check --settle 20 --report "$tmp/good.tap" --record "$tmp/middle.csv" >/dev/null 2>&1 &
pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $tmp/middle.csv ]] && (($(wc -l <"$tmp/middle.csv") > 20)) && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
[[ $? == 143 ]] || fail "the check was not ended by SIGTERM"
cmp -s "$tmp/good.tap" "$tmp/before.tap" || fail "an interrupted check changed the old report"
[[ $(find "$tmp" -maxdepth 1 -name '.good.tap*' | wc -l) == 0 ]] ||
  fail "an interrupted check left a file behind: $(ls -a "$tmp")"

# A folder without unnamed files (O_TMPFILE), as no_tmpfile makes every folder: the report
# is written under a name of its own beside the target, then renamed, and nothing else stays.
# The library comes before the sanitizers' runtime, which they must be told to accept.
plain=$tmp/plain
mkdir "$plain"
NO_TMPFILE_LOG=$tmp/no_tmpfile.log LD_PRELOAD=$no_tmpfile \
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 run 0 --report "$plain/r.json"
[[ $(cat "$tmp/no_tmpfile.log" 2>/dev/null) == "$plain" ]] ||
  fail "the report's unnamed file was not refused once in $plain: $(cat "$tmp/no_tmpfile.log" 2>&1)"
[[ $(ls -A "$plain") == r.json ]] || fail "without unnamed files the folder holds: $(ls -A "$plain")"
python3 -c 'import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
summary = report["summary"]
assert 0 < summary["total"] == summary["right"] == len(report["exchanges"]), summary' \
  "$plain/r.json" || fail "without unnamed files the report is not whole"

# New files that killed runs left there: a run for the same report removes those of its own
# name pattern that are older than an hour and that no running program holds, and nothing
# else: not a fresh one, not one held (flock, as each run holds its own), not another name's,
# not one a little off the pattern, not a link or a folder of that name.
left=$tmp/left
mkdir "$left"
stale=(.r.json.0badf00d.neu .r.json.12345678.neu)
kept=(.r.json.fe11fe11.neu .r.json.0badf00d.neu.x .r.json.0BADF00D.neu .r.json.0badf00.neu
  .r.json.0badf00dd.neu .s.json.0badf00d.neu r.json.0badf00d.neu .r.json.0badf00d.ne
  ..r.json.0badf00d.neu .r.json.5ee5a11d.neu)
for f in "${stale[@]}" "${kept[@]}"; do echo "left" >"$left/$f"; done
ln -s "$left/.s.json.0badf00d.neu" "$left/.r.json.11111111.neu"
mkdir "$left/.r.json.22222222.neu"
kept+=(.r.json.11111111.neu .r.json.22222222.neu)
for f in "${stale[@]}" "${kept[@]}"; do
  [[ $f == .r.json.fe11fe11.neu ]] || touch -h -d '2 hours ago' "$left/$f"
done
# .r.json.5ee5a11d.neu is held by flock(1) while the check runs.
NO_TMPFILE_LOG=$tmp/no_tmpfile_left.log LD_PRELOAD=$no_tmpfile \
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  flock "$left/.r.json.5ee5a11d.neu" "$prog" --check --settle 0 --report "$left/r.json" \
  >"$tmp/out" 2>"$tmp/err" </dev/null || fail "the check beside left files failed"
[[ -s $tmp/no_tmpfile_left.log ]] || fail "the check beside left files had unnamed files"
[[ $(ls -A "$left" | sort) == $(printf '%s\n' r.json "${kept[@]}" | sort) ]] ||
  fail "beside left files the folder holds: $(ls -A "$left")"

# One file named twice is refused before anything is written, however it is spelt.
refused "nennen dieselbe Datei" --record "$tmp/same.csv" --report "$tmp/./same.csv"
[[ ! -e $tmp/same.csv ]] || fail "the refused run created the file"
ln "$ports" "$tmp/ports-too.csv"
refused "nennen dieselbe Datei" --port "raw:378:$ports" --record "$tmp/ports-too.csv"
run 0 --report "$tmp/kept.csv"
cp "$tmp/kept.csv" "$tmp/kept.before"
ln -sf "$tmp/kept.csv" "$tmp/link.csv"
refused "nennen dieselbe Datei" --record "$tmp/link.csv" --report "$tmp/kept.csv"
cmp -s "$tmp/kept.csv" "$tmp/kept.before" || fail "a refused run touched the report"

# A FIFO: a recording waits for no reader that is not there, a report is no stream.
mkfifo "$tmp/fifo.vcd" "$tmp/fifo.tap"
refused "niemand liest die FIFO" --record "$tmp/fifo.vcd"
refused "eine FIFO" --report "$tmp/fifo.tap"
cat "$tmp/fifo.vcd" >"$tmp/fifo.out" &
reader=$!
# The reader is there once the recording is no longer refused for want of one.
for ((i = 0; i < 100; i++)); do
  "$prog" --check --settle 0 --record "$tmp/fifo.vcd" >"$tmp/out" 2>"$tmp/err" </dev/null
  got=$?
  [[ $got == 2 ]] && grep -qF "niemand liest die FIFO" "$tmp/err" || break
  sleep 0.1
done
[[ $got == 0 ]] || fail "--record into a FIFO with its reader gave status $got"
wait "$reader"
[[ $(head -n 1 "$tmp/fifo.out") == '$date'* ]] || fail "the FIFO's reader did not get the recording"

# A link planted in a folder every user may write to: as root, the report replaces the link
# and the recording does not follow it; the link's target stays as it was.
if [[ $(id -u) == 0 ]] && id nobody >/dev/null 2>&1; then
  shared=$tmp/shared
  mkdir -m 1777 "$shared"
  echo "secret" >"$tmp/target"
  ln -s "$tmp/target" "$shared/r.tap"
  ln -s "$tmp/target" "$shared/r.vcd"
  chown -h nobody "$shared/r.tap" "$shared/r.vcd"
  run 0 --report "$shared/r.tap"
  [[ $(cat "$tmp/target") == secret ]] || fail "the report was written through a planted link"
  [[ -f $shared/r.tap && ! -L $shared/r.tap ]] || fail "the planted link was not replaced"
  refused "symbolischer Link" --record "$shared/r.vcd"
  [[ $(cat "$tmp/target") == secret ]] || fail "the recording was written through a planted link"
  touch "$shared/theirs.vcd" && chown nobody "$shared/theirs.vcd" && echo keep >"$shared/theirs.vcd"
  refused "einem anderen Benutzer" --record "$shared/theirs.vcd"
  [[ $(cat "$shared/theirs.vcd") == keep ]] || fail "another user's file was emptied"
else
  echo "planted links: skipped, they need root and the user nobody"
fi

# A full disk: the recording is cut back to its last whole record, the report is refused in
# German, and an old report stays whole.
small=$tmp/small
mkdir "$small"
# leave_free BYTES: fills the small disk up to that much room.
leave_free() {
  local avail
  avail=$(df --output=avail -B1 "$small" | tail -n 1)
  ((avail > $1)) && head -c $((avail - $1)) /dev/zero >>"$small/filler"
}
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=512k tmpfs "$small" 2>/dev/null; then
  run 0 --report "$small/r.csv"
  cp "$small/r.csv" "$tmp/r.csv.before"
  leave_free $(($(stat -c %s "$small/r.csv") / 2))
  refused "Auf dem Gerät ist kein Speicherplatz mehr verfügbar" --report "$small/r.csv"
  cmp -s "$small/r.csv" "$tmp/r.csv.before" || fail "a full disk damaged the old report"
  [[ $(ls -A "$small") == $'filler\nr.csv' ]] || fail "a full disk left a file behind: $(ls -A "$small")"
  rm -f "$small/r.csv" "$small/filler"
  leave_free 4096
  run 2 --record "$small/r.vcd"
  grep -qF "die Aufzeichnung '$small/r.vcd' bricht ab: Auf dem Gerät ist kein Speicherplatz mehr verfügbar" \
    "$tmp/err" || fail "the full recording was not named once in German"
  [[ $(tail -c 1 "$small/r.vcd" | od -An -c | tr -d ' ') == '\n' ]] ||
    fail "the full recording ends mid-line: $(tail -c 20 "$small/r.vcd")"
  umount "$small"
else
  echo "full disk: skipped, a small tmpfs needs root"
fi

# Output that never reached its reader is no success.
for args in "--check --settle 0" --help --version; do
  # shellcheck disable=SC2086  # the words are separate options
  "$prog" $args >/dev/full 2>"$tmp/err" </dev/null
  status=$?
  [[ $status == 2 ]] || fail "$args into /dev/full gave status $status"
  [[ $(wc -l <"$tmp/err") == 1 ]] && grep -qF 'kann die' "$tmp/err" ||
    fail "$args into /dev/full did not say so in one line"
done

# The command line: the bad letter of a cluster, and a bad --port beside --ports.
"$prog" -xy >/dev/null 2>"$tmp/err"
[[ $? == 2 ]] && grep -qF "unbekannte oder mehrdeutige Angabe '-x'" "$tmp/err" ||
  fail "-xy was not named as -x"
"$prog" --port junk --ports >/dev/null 2>"$tmp/err"
[[ $? == 2 ]] && grep -qF "junk" "$tmp/err" || fail "--port junk beside --ports was not refused"
echo "PASS $name output files"
