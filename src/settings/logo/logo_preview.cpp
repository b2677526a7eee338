// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/logo/logo_preview.h"

#include <algorithm>

namespace korrin::logo {
namespace {

// Scale factor times length, truncated, in the order the page always worked it out.
int scaled(int limit, int scaledSide, int otherSide) {
    return static_cast<int>(static_cast<double>(limit) / scaledSide * otherSide);
}

PreviewRect centred(int width, int height, int frameWidth, int frameHeight) {
    return {(frameWidth - width) / 2, (frameHeight - height) / 2, width, height};
}

}  // namespace

PreviewRect previewRect(int imageWidth, int imageHeight, int frameWidth, int frameHeight) {
    int width = imageWidth;
    int height = imageHeight;
    if (imageWidth > kPreviewMaxWidth) {
        width = kPreviewMaxWidth;
        height = scaled(kPreviewMaxWidth, imageWidth, imageHeight);
    }
    if (height > kPreviewMaxHeight) {
        height = kPreviewMaxHeight;
        width = scaled(kPreviewMaxHeight, imageHeight, imageWidth);
    }
    return centred(width, height, frameWidth, frameHeight);
}

PreviewRect dotsRect(int dotsWidth, int dotsHeight, int frameWidth, int frameHeight) {
    if (dotsWidth <= frameWidth && dotsHeight <= frameHeight) {
        return centred(dotsWidth, dotsHeight, frameWidth, frameHeight);
    }
    // The side that overflows most sets the scale.
    const double scale = std::min(static_cast<double>(frameWidth) / dotsWidth,
                                  static_cast<double>(frameHeight) / dotsHeight);
    return centred(static_cast<int>(dotsWidth * scale), static_cast<int>(dotsHeight * scale),
                   frameWidth, frameHeight);
}

}  // namespace korrin::logo
