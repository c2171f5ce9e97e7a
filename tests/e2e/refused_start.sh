# A start the program refuses: status 2 and one line on standard error, before it draws
# anything. For the refusal tests, the recording test and the Firmata refusals.

# on_script_terminal DIR COMMAND...: COMMAND on a terminal of script(1), its standard error in
# DIR/err and what reached the terminal, which is what it drew, in DIR/out; returns its status
# (under set -e, take it with `|| status=$?`).
on_script_terminal() {
  local dir=$1 command status
  shift
  printf -v command '%q ' "$@"
  TERM=xterm-256color script -qec "$command 2>$dir/err" "$dir/typescript" </dev/null >/dev/null
  status=$?
  # script's own header and footer lines, and the line ends around them, are not the program's.
  grep -v '^Script \(started\|done\)' "$dir/typescript" | tr -d '\r\n' >"$dir/out"
  return $status
}

# refusal_verdict STATUS DIR EXPECTED: whether a start that ended with STATUS, its standard
# error in DIR/err and its drawing in DIR/out, was refused with a line holding EXPECTED; if
# not, says what it did instead on standard output.
refusal_verdict() {
  local status=$1 dir=$2 expected=$3
  if [[ $status != 2 ]]; then
    echo "status $status: $(cat "$dir/err")"
  elif [[ $(wc -l <"$dir/err") != 1 ]]; then
    echo "stderr: $(cat "$dir/err")"
  elif ! grep -qF -- "$expected" "$dir/err"; then
    echo "$(cat "$dir/err"), not '$expected'"
  elif [[ -s $dir/out ]]; then
    echo "drew: $(cat "$dir/out")"
  else
    return 0
  fi
  return 1
}
