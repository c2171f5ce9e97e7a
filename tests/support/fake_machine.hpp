// A fake machine's files for the readers of platform/host and the port doctor, which all read
// below a root: a folder of its own with /proc, /sys, /dev and /etc as a test lays them out.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fake machine's /proc, /sys, /dev and /etc in a folder of its own, removed afterwards.
class FakeMachine {
 public:
  FakeMachine() {
    std::string pattern = ::testing::TempDir() + "/port_doctor_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << pattern;
    root_ = pattern;
    // The test's own groups stand in for lp and a group the user is not in.
    file("/etc/group",
         "lp:x:" + std::to_string(lp_gid()) + ":\nstaff:x:" + std::to_string(other_gid()) + ":\n");
  }
  ~FakeMachine() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;

  const std::string& root() const { return root_; }
  // Root may give the nodes any group; anyone else only one of their own.
  static gid_t lp_gid() { return ::geteuid() == 0 ? 4200 : ::getegid(); }
  static gid_t other_gid() { return lp_gid() + 1; }

  void file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ + path).parent_path());
    std::ofstream(root_ + path) << text;
  }
  void dir(const std::string& path) { std::filesystem::create_directories(root_ + path); }
  // A device node: a regular file with the node's group and mode.
  void node(const std::string& path, mode_t mode) {
    file(path, "");
    ASSERT_EQ(::chown((root_ + path).c_str(), static_cast<uid_t>(-1), lp_gid()), 0);
    ASSERT_EQ(::chmod((root_ + path).c_str(), mode), 0);
  }

 private:
  std::string root_;
};

// Parts of machines that more than one test lays out.

inline void onboard_port(FakeMachine& m) {
  m.file("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP,TRISTATE,EPP\n");
  m.file("/proc/sys/dev/parport/parport0/irq", "7\n");
  m.file("/proc/sys/dev/parport/parport0/dma", "-1\n");
  m.file("/proc/sys/dev/parport/parport0/devices/active", "none\n");
  m.file("/proc/sys/dev/parport/default/timeslice", "200\n");
  m.file("/proc/ioports",
         "0000-0cf7 : PCI Bus 0000:00\n"
         "  0070-0077 : rtc0\n"
         "  0378-037a : parport0\n"
         "  037b-037f : parport0\n"
         "  0778-077a : parport0\n"
         "0cf8-0cff : PCI conf1\n");
}
inline void lp_registered(FakeMachine& m) {
  m.dir("/proc/sys/dev/parport/parport0/devices/lp");
}
// A PCIe card: I/O BAR 0 at d010-d017, BAR 1 at d000-d007, a memory BAR, the rest unused.
inline void pcie_card(FakeMachine& m) {
  const std::string dir = "/sys/bus/pci/devices/0000:03:00.0/";
  m.file(dir + "class", "0x070102\n");
  m.file(dir + "vendor", "0x1415\n");
  m.file(dir + "device", "0xc118\n");
  m.file(dir + "resource",
         "0x000000000000d010 0x000000000000d017 0x0000000000040101\n"
         "0x000000000000d000 0x000000000000d007 0x0000000000040101\n"
         "0x00000000fe500000 0x00000000fe503fff 0x0000000000040200\n"
         "0x0000000000000000 0x0000000000000000 0x0000000000000000\n");
  // A network card beside it: not a parallel port, whatever its I/O range.
  m.file("/sys/bus/pci/devices/0000:02:00.0/class", "0x020000\n");
  m.file("/sys/bus/pci/devices/0000:02:00.0/resource",
         "0x000000000000e000 0x000000000000e0ff 0x0000000000040101\n");
}

// A USB serial device as sysfs shows it: the USB device's folder with its ids (and the name
// it gives itself, if any), the tty's device link to `below` inside it (the interface for
// cdc_acm, the converter's port below that for ch341 and ftdi_sio), and no node in /dev.
inline void usb_tty(FakeMachine& m, const std::string& tty, const std::string& usb,
                    const std::string& below, const std::string& vendor, const std::string& product,
                    const std::string& name = "") {
  const std::string device = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + usb;
  m.file(device + "/idVendor", vendor + "\n");
  m.file(device + "/idProduct", product + "\n");
  if (!name.empty()) m.file(device + "/product", name + "\n");
  m.dir(device + "/" + below);
  m.dir("/sys/class/tty/" + tty);
  std::filesystem::create_directory_symlink(m.root() + device + "/" + below,
                                            m.root() + "/sys/class/tty/" + tty + "/device");
}
