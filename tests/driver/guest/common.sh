# Helpers the guest scenarios share.
mod() { insmod "/lib/modules/$1.ko"; }
drivers() { # drivers MODULE...: loads the modules in order
  for m in "$@"; do mod "$m" || echo "insmod $m failed"; done
}
