// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Where the NV logo page draws the original picture and its dots inside their frames.
#include <gtest/gtest.h>

#include "settings/logo/logo_preview.h"

namespace korrin::logo {
namespace {

struct PlaceRow {
    int width;
    int height;
    int frameWidth;
    int frameHeight;
    PreviewRect expected;
};

const PlaceRow kPreviewRows[] = {
    // Small pictures keep their size and are centred.
    {100, 100, 260, 180, {80, 40, 100, 100}},
    {240, 160, 260, 180, {10, 10, 240, 160}},
    // 241 or more wide: 240 wide, the height scaled and truncated.
    {241, 100, 260, 180, {10, 40, 240, 99}},
    {480, 100, 260, 180, {10, 65, 240, 50}},
    {1000, 1, 260, 180, {10, 90, 240, 0}},
    // Taller than 160 afterwards: 160 high, the width scaled from the unscaled size.
    {100, 400, 260, 180, {110, 10, 40, 160}},
    {100, 161, 260, 180, {80, 10, 99, 160}},
    {300, 600, 260, 180, {90, 10, 80, 160}},
    {1000, 1000, 260, 180, {50, 10, 160, 160}},
};

TEST(LogoPreview, TheOriginalIsAtMost240WideThen160HighAndCentred) {
    for (const PlaceRow& row : kPreviewRows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_EQ(previewRect(row.width, row.height, row.frameWidth, row.frameHeight),
                  row.expected);
    }
}

const PlaceRow kDotsRows[] = {
    // One pixel a dot while they fit, the frame's own size included.
    {104, 48, 320, 240, {108, 96, 104, 48}},
    {320, 240, 320, 240, {0, 0, 320, 240}},
    // Too wide, too high, or both: scaled down to fit, the aspect kept.
    {640, 80, 320, 240, {0, 100, 320, 40}},
    {96, 480, 320, 240, {136, 0, 48, 240}},
    {1000, 1000, 320, 240, {40, 0, 240, 240}},
};

TEST(LogoPreview, TheDotsAreOnePixelADotUnlessTheyDoNotFit) {
    for (const PlaceRow& row : kDotsRows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_EQ(dotsRect(row.width, row.height, row.frameWidth, row.frameHeight), row.expected);
    }
}

}  // namespace
}  // namespace korrin::logo
