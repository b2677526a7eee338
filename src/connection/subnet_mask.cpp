// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/subnet_mask.h"

#include <algorithm>

namespace korrin {

bool isSubnetMask(MaskOctets mask) {
    std::uint32_t bits = 0;
    for (const std::uint8_t octet : mask) {
        bits = bits << 8 | octet;
    }
    // The zero bits of a mask are all below its one bits: inverted, they count up from bit 0.
    const std::uint32_t zeros = ~bits;
    return (zeros & (zeros + 1)) == 0;
}

bool subnetMaskSavable(MaskOctets mask, MaskOctets asRead) {
    return isSubnetMask(mask) || std::ranges::equal(mask, asRead);
}

}  // namespace korrin
