#!/usr/bin/env bash
# The test scripts' own rules, checked on every shell script of the tests and of CI:
# - no pipe into a reader that stops early (grep -q, grep --quiet, grep -m, head): under
#   pipefail the producer dies of SIGPIPE when it writes after the reader has gone, and the
#   pipeline fails although the line was there. Match on a variable or a file instead.
# - no fixed sleep outside a loop: a test waits for a condition with a generous limit, never
#   for a fixed time; a sleep belongs inside the loop that polls the condition.
# Usage: shell_lint.sh TOP
set -uo pipefail
top=$1
status=0
mapfile -t scripts < <(find "$top/tests" "$top/.ci" -type f \( -name '*.sh' -o -name run -o -name init \))
early='(^|[^|])\|[[:space:]]*(grep[[:space:]]+(-[a-zA-Z]*[qm]|--quiet|--max-count)|head)([[:space:]]|$)'
for script in "${scripts[@]}"; do
  # Comments say what a line does; only code counts.
  while IFS=: read -r number line; do
    echo "FAIL ${script#"$top"/}:$number: a pipe into an early-exiting reader: $line"
    status=1
  done < <(grep -nE -- "$early" "$script" | grep -vE '^[0-9]+:[[:space:]]*#')
  # A sleep counts as polling inside a for, while or until loop: depth by keywords, which
  # the scripts here write one to a line.
  awk -v name="${script#"$top"/}" '
    { code = $0; sub(/[[:space:]]#.*$/, "", code); sub(/^[[:space:]]*#.*$/, "", code) }
    code ~ /(^|[;&|[:space:]])(for|while|until)[[:space:]]/ { depth++ }
    code ~ /(^|[;&[:space:]])done([[:space:]]|;|$|[<>|&)])/ { depth-- }
    code ~ /(^|[;&|[:space:]])sleep[[:space:]]+[0-9.]+/ && depth <= 0 &&
      code !~ /exec sleep|sleep infinity/ {
      printf "FAIL %s:%d: a fixed sleep outside a polling loop: %s\n", name, NR, $0; bad = 1
    }
    END { exit bad }' "$script" || status=1
done
((status == 0)) && echo "shell lint ok: ${#scripts[@]} scripts"
exit $status
