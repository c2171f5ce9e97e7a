#!/usr/bin/env bash
# The raw backend over a regular file of 64 KiB that stands in for the port space: a PCI
# card's base (0xD010) is the BIOS's LPT1 and every screen uses it.
source "$(dirname "$0")/lib.sh"
prog=$1
ports="$E2E_DIR/ports"
truncate -s 64K "$ports"

byte_at() { od -An -tx1 -j "$1" -N 1 "$ports" | tr -d ' '; }

case $(basename "$prog") in
  kordane)
    e2e_start 80 25 "$prog" --port "raw:D010:$ports"
    wait_for "Geben Sie Zahl A ein von 0 bis 9"
    send_keys 3 + 4
    wait_for "PORT:d010"
    [[ $(byte_at $((0xD010))) == 43 ]] || fail "data register holds $(byte_at $((0xD010)))"
    [[ $(byte_at $((0x378))) == 00 ]] || fail "0x378 was written"
    send_keys a b
    wait_for "Bezeichnung"
    send_keys q
    wait_for_exit 0
    ;;
  tavrin)
    e2e_start 80 25 "$prog" --port "raw:D010:$ports"
    wait_for "Mit belibiger Taste weiter..."
    send_keys Space
    wait_for "0.ENDE"
    send_keys 2 Enter
    wait_for "LPT1:0x0040,0x0008  PORT:    d010"
    send_keys a x y
    wait_for "╚════════>2<════════╝"
    send_keys 5 Enter
    wait_for "PORTNr.:d010"
    ;;
esac
echo "ok"
