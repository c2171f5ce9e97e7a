// The settings record's start-up defaults, the pin reader and the sampler.
#include "workbench/tavrin.hpp"

#include "platform/port/connector.hpp"

namespace tavrin {
namespace {

constexpr int16_t kStartupPins[8] = {10, 11, 12, 13, 14, 15, 16, 17};
constexpr int16_t kStartupFlags[8] = {0, 0, 0, 0, 'N', 'N', 0, 'N'};

}  // namespace

void automatisch(Workbench& wb) {
  wb.port = static_cast<int16_t>(wb.bus.peek(0x0040, 0x0008));
  wb.pname = kNameLpt1;
  for (int k = 1; k <= 8; ++k) {
    wb.PIN(k) = kStartupPins[k - 1];
    wb.BIT(k) = kStartupFlags[k - 1];
  }
}

int16_t lies(Workbench& wb, int16_t pin, int16_t bp) {
  // Ground pins and numbers that name no pin read as 0, and reach no port.
  if (pin < 1 || pin > 17) return 0;
  // The register's bit as it stands: the port's inversions stay the reader's to undo.
  const platform::connector::PinPlace place = platform::connector::place_of(pin);
  const uint16_t word =
      wb.bus.inport(static_cast<uint16_t>(wb.port + bp + static_cast<int>(place.reg)));
  return static_cast<int16_t>((word >> place.bit) & 1);
}

void init(Workbench& wb) {
  // One port read per bit, in bit order, also where bits share a register.
  for (int k = 1; k <= 8; ++k)
    wb.DBIT(k) = lies(wb, wb.PIN(k), 0);
  for (int k = 1; k <= 8; ++k)
    if (wb.BIT(k) != 0) wb.DBIT(k) ^= 1;
}

}  // namespace tavrin
