# What the kernel shows of the port with parport_pc and ppdev, and again with lp as well.
. /bench/common.sh
dump() {
  echo "===== $1"
  for f in $(find /proc/sys/dev/parport -type f); do echo "$f: $(cat "$f" 2>&1 | tr '\n' ' ')"; done
  echo "--- /proc/ioports"; grep -i parport /proc/ioports
  echo "--- sysfs"; ls -lR /sys/class/printer /sys/bus/parport/devices /sys/class/ppdev 2>&1
  echo "--- devices"; ls -l /dev/parport* /dev/port /dev/lp* 2>&1
  echo "--- lockdown"; cat /sys/kernel/security/lockdown 2>&1
  echo "--- modules"; ls /sys/module | grep -E 'parport|ppdev|lp'
  echo "--- dmesg"; dmesg | grep -iE 'parport|ppdev|lp' 
}
drivers parport parport_pc ppdev
dump "parport_pc ppdev"
drivers lp
dump "parport_pc ppdev lp"
