# Host side of the driver tests: the Debian kernel (fetched once into a cache), the initramfs
# (busybox, the parport modules, the built programs and their libraries) and the QEMU boot.
# Every test boots its own guest in its own directory, so ctest -j can run them side by side.
set -euo pipefail

DRIVER_SKIP=77
DRIVER_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
  echo "SKIP: $*"
  exit "$DRIVER_SKIP"
}

fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${DRIVER_DIR:-} && -f $DRIVER_DIR/console.log ]]; then
    echo "--- guest console (last lines) ---" >&2
    tail -n 30 "$DRIVER_DIR/console.log" | tr -d '\r' >&2 || true
  fi
  if [[ -n ${DRIVER_DIR:-} && -s $DRIVER_DIR/report ]]; then
    echo "--- guest report ---" >&2
    tr -d '\r' <"$DRIVER_DIR/report" >&2 || true
  fi
  exit 1
}

# driver_require: skips the test when the host lacks QEMU or a static busybox.
driver_require() {
  command -v qemu-system-x86_64 >/dev/null ||
    skip "qemu-system-x86_64 not found; the Debian packages qemu-system-x86 busybox-static bring it"
  DRIVER_BUSYBOX=$(command -v busybox || true)
  [[ -n $DRIVER_BUSYBOX ]] && file_is_static "$DRIVER_BUSYBOX" ||
    skip "no static busybox found; the Debian packages qemu-system-x86 busybox-static bring it"
}

file_is_static() { ! ldd "$1" >/dev/null 2>&1; }

DRIVER_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/bench-suite-driver
# The modules taken from the kernel package: the parallel port's, and configfs for gpio-sim.
DRIVER_MODULES=(parport parport_pc ppdev lp configfs)

# driver_kernel_cached: whether DRIVER_KERNEL holds everything driver_kernel puts there.
driver_kernel_cached() {
  local module
  [[ -s $DRIVER_KERNEL/vmlinuz && -s $DRIVER_KERNEL/version ]] || return 1
  for module in "${DRIVER_MODULES[@]}"; do
    [[ -s $DRIVER_KERNEL/$module.ko ]] || return 1
  done
}

# driver_kernel: sets DRIVER_KERNEL to a directory holding vmlinuz, the package's version and
# the modules of Debian's current linux-image-amd64, downloading the package once into the
# user's cache.
driver_kernel() {
  local cache=$DRIVER_CACHE
  mkdir -p "$cache"
  local package=""
  if command -v apt-cache >/dev/null; then
    package=$(apt-cache depends linux-image-amd64 2>/dev/null |
      awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }')
  fi
  if [[ -z $package ]]; then
    # No package lists: use what an earlier run cached.
    package=$(ls -1 "$cache" 2>/dev/null | grep '^linux-image-' | sort -V | tail -n 1 || true)
  fi
  [[ -n $package ]] ||
    skip "the kernel package linux-image-amd64 cannot be resolved (run apt-get update)"
  DRIVER_KERNEL=$cache/$package
  driver_kernel_cached && return 0

  exec 8>"$cache/lock"
  flock 8
  if ! driver_kernel_cached; then
    local work
    work=$(mktemp -d "$cache/fetch.XXXXXX")
    if ! (cd "$work" && apt-get download "$package" >download.log 2>&1); then
      rm -rf "$work"
      skip "apt-get download $package failed; the kernel comes from Debian's linux-image-amd64"
    fi
    mkdir -p "$work/x" "$work/out"
    dpkg-deb -x "$work"/*.deb "$work/x"
    cp "$work"/x/boot/vmlinuz-* "$work/out/vmlinuz"
    # The exact version, which the gpio-sim build fetches the kernel's sources by.
    dpkg-deb -f "$work"/*.deb Version >"$work/out/version"
    local module found
    for module in "${DRIVER_MODULES[@]}"; do
      found=$(find "$work/x/lib/modules" -name "$module.ko*" -print -quit)
      [[ -n $found ]] || fail "$package has no module $module"
      # busybox insmod loads plain modules only.
      case $found in
        *.xz) xz -dc "$found" >"$work/out/$module.ko" ;;
        *.zst) zstd -dc "$found" >"$work/out/$module.ko" ;;
        *) cp "$found" "$work/out/$module.ko" ;;
      esac
    done
    rm -rf "$DRIVER_KERNEL"
    mv "$work/out" "$DRIVER_KERNEL"
    rm -rf "$work"
  fi
  flock -u 8
}

# driver_gpio_sim: sets DRIVER_GPIO_SIM to gpio-sim.ko for the cached kernel, which Debian
# builds without it. Built once per kernel into the cache beside the kernel, out of tree from
# Debian's packages of the kernel's own version: the driver's source and irq_sim.c (the kernel
# lacks IRQ_SIM, so it is linked into the module) from linux-source, the headers and kbuild to
# build against. Skips the test when the packages cannot be had.
driver_gpio_sim() {
  local target=$DRIVER_KERNEL/gpio-sim
  DRIVER_GPIO_SIM=$target/gpio-sim.ko
  [[ -s $DRIVER_GPIO_SIM ]] && return 0
  command -v make >/dev/null && command -v gcc-12 >/dev/null ||
    skip "make or gcc-12 not found; building gpio-sim needs the Debian packages make gcc-12"

  exec 8>"$DRIVER_CACHE/lock"
  flock 8
  if [[ ! -s $DRIVER_GPIO_SIM ]]; then
    local release version abi flavour series work
    release=${DRIVER_KERNEL##*/linux-image-} # 6.1.0-59-amd64
    version=$(<"$DRIVER_KERNEL/version")     # 6.1.195-1
    abi=${release%-*} flavour=${release##*-}
    series=$(cut -d. -f1,2 <<<"$abi")
    work=$(mktemp -d "$DRIVER_CACHE/gpio-sim.XXXXXX")
    if ! (cd "$work" && apt-get download "linux-source-$series=$version" \
      "linux-headers-$abi-$flavour=$version" "linux-headers-$abi-common=$version" \
      "linux-kbuild-$series=$version" >download.log 2>&1); then
      rm -rf "$work"
      skip "apt-get download of linux-source-$series $version and its headers failed; gpio-sim is built from them"
    fi
    local deb
    for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
    local kdir=$work/x/usr/src/linux-headers-$release src=linux-source-$series
    # The headers include their common half by its installed path.
    sed -i "s|^include /usr/src/|include $work/x/usr/src/|" "$kdir/Makefile"
    grep -q "^include $work/" "$kdir/Makefile" || fail "$kdir/Makefile: no include to redirect"
    mkdir "$work/m"
    tar -xJf "$work/x/usr/src/$src.tar.xz" -C "$work" "$src/drivers/gpio/gpio-sim.c" \
      "$src/drivers/gpio/gpiolib.h" "$src/kernel/irq/irq_sim.c"
    cp "$work/$src/drivers/gpio/gpio-sim.c" "$work/m/gpio-sim-core.c"
    cp "$work/$src/drivers/gpio/gpiolib.h" "$work/$src/kernel/irq/irq_sim.c" "$work/m/"
    # handle_simple_irq() on a descriptor needs irq_to_desc, which modules do not get.
    sed -i 's/handle_simple_irq(irq_to_desc(irqnum))/generic_handle_irq_safe(irqnum)/' \
      "$work/m/irq_sim.c"
    grep -q 'generic_handle_irq_safe(irqnum)' "$work/m/irq_sim.c" && ! grep -q irq_to_desc "$work/m/irq_sim.c" ||
      fail "irq_sim.c of $src $version no longer calls handle_simple_irq(irq_to_desc(irqnum)); the module's sed needs a look"
    printf 'obj-m := gpio-sim.o\ngpio-sim-y := gpio-sim-core.o irq_sim.o\n' >"$work/m/Kbuild"
    make -C "$kdir" M="$work/m" modules >"$work/build.log" 2>&1 ||
      fail "building gpio-sim failed: $(tail -n 20 "$work/build.log")"
    grep -qa "vermagic=$release " "$work/m/gpio-sim.ko" ||
      fail "gpio-sim.ko was not built for $release"
    mkdir "$work/out"
    # Without its debug information the module is a tenth of the size, in every initramfs.
    strip --strip-debug -o "$work/out/gpio-sim.ko" "$work/m/gpio-sim.ko"
    rm -rf "$target"
    mv "$work/out" "$target"
    rm -rf "$work"
  fi
  flock -u 8
}

# driver_image BUILD_DIR BINARY...: builds (once per change of its inputs) the initramfs
# BUILD_DIR/initramfs.cpio and sets DRIVER_IMAGE.
driver_image() {
  local build=$1
  shift
  DRIVER_IMAGE=$build/initramfs.cpio
  mkdir -p "$build"
  exec 9>"$build/image.lock"
  flock 9
  local modules=("$DRIVER_KERNEL"/*.ko ${DRIVER_GPIO_SIM:+"$DRIVER_GPIO_SIM"})
  # This file too: it decides what goes into the image.
  local inputs=("$DRIVER_BUSYBOX" "${modules[@]}" "$DRIVER_SOURCE"/guest/* "${BASH_SOURCE[0]}" "$@")
  local stale=0 input
  [[ -s $DRIVER_IMAGE ]] || stale=1
  for input in "${inputs[@]}"; do
    [[ $input -nt $DRIVER_IMAGE ]] && stale=1
  done
  if ((stale)); then
    local root=$build/root
    rm -rf "$root"
    mkdir -p "$root"/{bin,bench,proc,sys,dev,tmp,etc,lib/modules}
    cp "$DRIVER_BUSYBOX" "$root/bin/busybox"
    cp "${modules[@]}" "$root/lib/modules/"
    cp "$DRIVER_SOURCE"/guest/* "$root/bench/"
    mv "$root/bench/init" "$root/init"
    chmod 755 "$root/init" "$root"/bench/*.sh
    chmod 1777 "$root/tmp"
    local binary lib
    for binary in "$@"; do
      # Without their debug sections: the sanitizer builds' programs would otherwise fill
      # half the guest's memory twice over (the image, and the files unpacked from it); the
      # symbols stay, for the sanitizers' reports.
      objcopy --strip-debug "$binary" "$root/bench/$(basename "$binary")"
      for lib in $(ldd "$binary" | awk '/=>/ { print $3 } /^\t\/lib/ { print $1 }'); do
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
      done
    done
    # The serial console's terminal (the host's tmux) and the text console's.
    local entry terminfo
    for entry in tmux-256color linux; do
      terminfo=$(find /usr/share/terminfo /lib/terminfo -name "$entry" -print -quit 2>/dev/null)
      [[ -n $terminfo ]] || fail "no terminfo entry $entry on the host"
      mkdir -p "$root/usr/share/terminfo/${entry:0:1}"
      cp "$terminfo" "$root/usr/share/terminfo/${entry:0:1}/"
    done
    # The programs want a UTF-8 locale.
    mkdir -p "$root/usr/lib/locale"
    cp -r /usr/lib/locale/C.utf8 "$root/usr/lib/locale/" 2>/dev/null ||
      fail "no locale C.utf8 on the host (/usr/lib/locale/C.utf8)"
    printf 'root:x:0:0:root:/root:/bin/sh\nbench:x:1000:1000:bench:/tmp:/bin/sh\n' >"$root/etc/passwd"
    printf 'root:x:0:\nlp:x:7:\ngpio:x:997:\nbench:x:1000:\n' >"$root/etc/group"
    (cd "$root" && find . | "$DRIVER_BUSYBOX" cpio -o -H newc 2>/dev/null) >"$DRIVER_IMAGE.new"
    mv "$DRIVER_IMAGE.new" "$DRIVER_IMAGE"
    rm -rf "$root"
  fi
  flock -u 9
}

# driver_prepare BUILD_DIR BINARY... -- ARGS...: everything a boot needs, and a fresh
# directory of this test's own (DRIVER_DIR) for the console log, the report and the monitor
# socket. The words after "--" are left in DRIVER_ARGS. With DRIVER_GPIO=1, a guest with
# gpio-sim and the libgpiod tools, in an initramfs of its own (BUILD_DIR/gpio), on a clock of
# its own (DRIVER_ICOUNT).
driver_prepare() {
  local build=$1 binaries=()
  shift
  while (($#)) && [[ $1 != -- ]]; do
    binaries+=("$1")
    shift
  done
  (($#)) && shift
  DRIVER_ARGS=("$@")
  driver_require
  driver_kernel
  if ((${DRIVER_GPIO:-0})); then
    local tool
    for tool in gpiodetect gpioinfo gpioget gpioset; do
      binaries+=("$(command -v "$tool")") ||
        skip "$tool not found; the Debian package gpiod brings the libgpiod tools"
    done
    driver_gpio_sim
    build=$build/gpio
    # The guest's clock counts its instructions (4 ns each), and jumps over the time it
    # idles: what the program under test and the circuit player see of each other's timing
    # is then the same on a loaded host as on an idle one. QEMU 7.2 does not bring up a
    # second CPU under -icount; the player needs none, as it sleeps between its passes.
    DRIVER_ICOUNT=shift=2,sleep=off
  fi
  driver_image "$build" "${binaries[@]}"
  # Under TMPDIR rather than the build tree: the monitor socket's path must stay short.
  DRIVER_DIR=$(mktemp -d -t bench-driver.XXXXXX)
  trap 'driver_cleanup' EXIT
}

driver_cleanup() {
  if [[ -n ${DRIVER_TMUX:-} ]]; then tmux -L "$DRIVER_TMUX" kill-server 2>/dev/null || true; fi
  if [[ -n ${DRIVER_QEMU:-} ]]; then
    kill "$DRIVER_QEMU" 2>/dev/null || true
    wait "$DRIVER_QEMU" 2>/dev/null || true
  fi
  rm -rf "$DRIVER_DIR"
}

# The QEMU command line: the guest console on ttyS0 (SERIAL0), the guest's report on ttyS1
# (a file), an ISA parallel port at 0x378 with nothing attached, and the monitor on a socket.
# No graphics card unless DRIVER_VGA names one (std: the text console of boot_vga).
qemu_command() {
  local scenario=$1 serial0=$2
  shift 2
  # 1 GiB: the initramfs (some 160 MB of sanitizer builds) and the files unpacked from it must
  # both fit, with room for the programs' shadow memory; at 512 MB the kernel stopped
  # unpacking half way once the image passed 156 MB.
  QEMU=(qemu-system-x86_64 -M pc -accel tcg -smp 1 -m 1024 -nodefaults
    ${DRIVER_ICOUNT:+-icount "$DRIVER_ICOUNT"}
    -vga "${DRIVER_VGA:-none}"
    -display none -no-reboot -kernel "$DRIVER_KERNEL/vmlinuz" -initrd "$DRIVER_IMAGE"
    -append "console=ttyS0 quiet panic=-1 bench=$scenario $*"
    -serial "$serial0" -serial "file:$DRIVER_DIR/report"
    -chardev null,id=lpt -device isa-parallel,chardev=lpt,iobase=0x378,irq=7
    -monitor "unix:$DRIVER_DIR/monitor,server,nowait")
}

# boot_batch SCENARIO TIMEOUT [KERNEL-ARGS...]: boots the guest without a terminal and waits
# for it to power off; the report is in DRIVER_DIR/report, the console in console.log.
boot_batch() {
  local scenario=$1 limit=$2
  shift 2
  qemu_command "$scenario" "file:$DRIVER_DIR/console.log" "$@"
  timeout "$limit" "${QEMU[@]}" </dev/null >"$DRIVER_DIR/qemu.log" 2>&1 ||
    fail "QEMU did not end by itself within $limit s: $(cat "$DRIVER_DIR/qemu.log")"
  ! grep -q 'Initramfs unpacking failed' "$DRIVER_DIR/console.log" ||
    fail "the initramfs ($(du -m "$DRIVER_IMAGE" | cut -f1) MB) did not fit in the guest's memory"
  grep -q '^BENCH-END' "$DRIVER_DIR/report" || fail "the guest did not finish its scenario"
}

report() { tr -d '\r' <"$DRIVER_DIR/report"; }
# report_has GREP-ARGS...: whether a line of the guest's report matches. The report is taken
# whole before it is searched, so that a search that stops at its first match cannot cut the
# reading short.
report_has() {
  local text
  text=$(report)
  grep -q "$@" <<<"$text"
}

# boot_console SCENARIO [KERNEL-ARGS...]: boots the guest in an 80x25 tmux terminal on the
# host, which is the guest's console ttyS0; keys go in with send_keys, the screen comes back
# with screen_text.
boot_console() {
  local scenario=$1
  shift
  command -v tmux >/dev/null || skip "tmux not found; the Debian package tmux brings it"
  qemu_command "$scenario" stdio "$@"
  : >"$DRIVER_DIR/report"
  DRIVER_TMUX=driver-$$-$RANDOM
  local command
  printf -v command '%q ' "${QEMU[@]}"
  SHELL=/bin/bash tmux -L "$DRIVER_TMUX" -f /dev/null new-session -d -x 80 -y 25 -s main \
    "LANG=C.UTF-8 exec $command 2>$DRIVER_DIR/qemu.log"
}

# boot_vga SCENARIO [KERNEL-ARGS...]: boots the guest in the background with a standard VGA
# card, whose text console (tty1, 80x25 in the BIOS's text mode) only the monitor sees: keys go
# in with sendkey, pictures come out with screendump (see monitor). The serial console goes to
# console.log; QEMU ends when the guest powers off, or at the test's end.
boot_vga() {
  local scenario=$1 DRIVER_VGA=std
  shift
  qemu_command "$scenario" "file:$DRIVER_DIR/console.log" "$@"
  : >"$DRIVER_DIR/report"
  "${QEMU[@]}" </dev/null >"$DRIVER_DIR/qemu.log" 2>&1 &
  DRIVER_QEMU=$!
}

screen_text() { tmux -L "$DRIVER_TMUX" capture-pane -p -t main; }
send_keys() { tmux -L "$DRIVER_TMUX" send-keys -t main "$@"; }

# wait_for TEXT...: waits until the screen shows every TEXT at once. Bounded polls: a boot
# under TCG and a sanitized program are slow, so up to 60 s.
wait_for() {
  local i screen text missing
  for ((i = 0; i < 600; i++)); do
    screen=$(screen_text 2>/dev/null || true)
    missing=""
    for text in "$@"; do
      grep -qF -- "$text" <<<"$screen" || missing=$text
    done
    [[ -z $missing ]] && return 0
    report_has '^BENCH-END' && break
    sleep 0.1
  done
  echo "--- screen ---" >&2
  screen_text >&2 || true
  fail "'$missing' did not appear"
}

# expect_end STATUS [ALLOWED]: the guest's program.sh has ended: every run of the program with
# STATUS, the terminal settings as before, and nothing on standard error but lines that match
# the extended regular expression ALLOWED.
expect_end() {
  wait_report "BENCH-END"
  local statuses errors
  statuses=$(report | sed -n 's/^status //p' | sort -u)
  [[ $statuses == "$1" ]] || fail "expected status $1, the program ended with: $statuses"
  report_has -x "stty kept" || fail "terminal settings changed"
  errors=$(report | sed -n 's/^stderr: //p')
  [[ -z ${2:-} ]] || errors=$(grep -Ev -- "$2" <<<"$errors" || true)
  [[ -z $errors ]] || fail "standard error: $errors"
}

# console_drawn: what programs drew on the guest's console between a refusal's "@@" markers,
# each line after its marker.
console_drawn() {
  tr -d '\r' <"$DRIVER_DIR/console.log" |
    awk '/^@@ end$/ { inside = 0; next } /^@@ / { inside = 1; name = $0; next }
         inside && length($0) { print name ": " $0 }'
}

# report_file NAME: the file the guest put on its report between "@@ file NAME" and "@@ end".
report_file() {
  report | awk -v name="$1" '$0 == "@@ end" { inside = 0 } inside { print }
                             $0 == "@@ file " name { inside = 1 }'
}


# wait_report TEXT: waits for a line of the guest's report that starts with TEXT.
wait_report() {
  local i
  for ((i = 0; i < 600; i++)); do
    if report_has -- "^$1"; then return 0; fi
    sleep 0.1
  done
  fail "the guest did not report '$1': $(report)"
}

# monitor COMMAND...: the commands given to the QEMU monitor of the running guest one after
# another, each when the one before has answered; prints the answers.
monitor() {
  command -v python3 >/dev/null || fail "python3 is needed to talk to the QEMU monitor"
  python3 - "$DRIVER_DIR/monitor" "$@" <<'PYTHON'
import socket, sys

sock = socket.socket(socket.AF_UNIX)
sock.settimeout(10)
sock.connect(sys.argv[1])


def until_prompt():
    data = b""
    while not data.endswith(b"(qemu) "):
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data.decode(errors="replace")


until_prompt()
for command in sys.argv[2:]:
    sock.sendall((command + "\n").encode())
    sys.stdout.write(until_prompt())
PYTHON
}

# monitor_in ADDRESS: one byte read from an I/O port of the running guest; prints it as two
# hex digits. The monitor answers "portb[0x0378] = 0x43".
monitor_in() {
  monitor "i /b $1" | tr -d '\r' | sed -n 's/.*portb\[0x[0-9a-f]*\] = 0x\([0-9a-f][0-9a-f]\).*/\1/p'
}
