# Helpers the guest scenarios share.
mod() { insmod "/lib/modules/$1.ko"; }
drivers() { # drivers MODULE...: loads the modules in order
  for m in "$@"; do mod "$m" || echo "insmod $m failed"; done
}
# arg NAME: the value of bench.NAME= on the kernel command line, commas turned into spaces.
arg() { sed -n "s/.*bench\.$1=\([^ ]*\).*/\1/p" /proc/cmdline | tr , ' '; }
