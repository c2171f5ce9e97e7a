// mervolt's wiring as the whole-circuit check (--check) runs it.
#pragma once

#include "circuitcheck/wiring.hpp"

namespace mervolt {

const circuitcheck::Wiring& check_wiring();

}  // namespace mervolt
