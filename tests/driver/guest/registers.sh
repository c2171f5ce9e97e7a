# The register table of guest_checks over /dev/port and /dev/parport0.
. /bench/common.sh
drivers parport parport_pc ppdev
guest_checks
echo "guest_checks status $?"
