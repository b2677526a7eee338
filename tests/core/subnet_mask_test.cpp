// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The subnet mask rule that every address field and command keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "connection/subnet_mask.h"

namespace korrin {
namespace {

using Octets = std::array<std::uint8_t, 4>;

TEST(SubnetMask, OnlyOneBitsWithoutAGapFromTheTopAreAMask) {
    const struct {
        Octets mask;
        bool isMask;
    } cases[] = {
        {{255, 255, 255, 0}, true},   {{255, 255, 240, 0}, true},  {{255, 128, 0, 0}, true},
        {{255, 255, 255, 254}, true}, {{128, 0, 0, 0}, true},      {{0, 0, 0, 0}, true},
        {{255, 255, 255, 255}, true}, {{0, 255, 255, 0}, false},   {{255, 0, 255, 0}, false},
        {{255, 255, 255, 1}, false},  {{255, 255, 253, 0}, false}, {{127, 255, 255, 0}, false},
        {{0, 0, 0, 255}, false},      {{255, 255, 0, 128}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSubnetMask(c.mask), c.isMask)
            << +c.mask[0] << '.' << +c.mask[1] << '.' << +c.mask[2] << '.' << +c.mask[3];
    }
}

TEST(SubnetMask, AValueTheDeviceReportedIsWrittenBackAsItWas) {
    const Octets odd{0, 255, 255, 0};
    EXPECT_TRUE(subnetMaskSavable(odd, odd));
    EXPECT_FALSE(subnetMaskSavable(odd, Octets{255, 255, 255, 0}));
    EXPECT_TRUE(subnetMaskSavable(Octets{255, 255, 0, 0}, odd));
}

}  // namespace
}  // namespace korrin
