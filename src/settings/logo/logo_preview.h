// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Where the NV logo page draws a picture inside a frame of its own.
#pragma once

namespace korrin::logo {

struct PreviewRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PreviewRect&) const = default;
};

// The original picture: at most 240 wide, then at most 160 high, each scale worked out from the
// unscaled size; centred in the frame.
inline constexpr int kPreviewMaxWidth = 240;
inline constexpr int kPreviewMaxHeight = 160;
PreviewRect previewRect(int imageWidth, int imageHeight, int frameWidth, int frameHeight);

// The converted dots: one screen pixel a dot, scaled down with the aspect kept only when they do
// not fit the frame; centred in it.
PreviewRect dotsRect(int dotsWidth, int dotsHeight, int frameWidth, int frameHeight);

}  // namespace korrin::logo
