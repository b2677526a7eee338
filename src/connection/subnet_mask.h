// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The rule every field that takes a subnet mask keeps, in the windows and the command line alike.
#pragma once

#include <cstdint>
#include <span>

#include "text/translatable.h"

namespace korrin {

using MaskOctets = std::span<const std::uint8_t, 4>;

// Whether the one bits come first without a gap (255.255.255.0, 255.255.240.0). 0.0.0.0, which
// interfaces report while DHCP gives them no address, and 255.255.255.255 are masks too.
bool isSubnetMask(MaskOctets mask);

// Whether a save may send this mask: a mask, or the value the device itself reported, which an
// unchanged save only writes back.
bool subnetMaskSavable(MaskOctets mask, MaskOctets asRead);

inline constexpr TranslatableText kSubnetMaskRefusal{
    "korrin::SubnetMask",
    QT_TRANSLATE_NOOP("korrin::SubnetMask",
                      "The subnet mask is not valid: its one bits must come first, without a gap "
                      "(255.255.255.0).")};

}  // namespace korrin
