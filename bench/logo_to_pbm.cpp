// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-logo-to-pbm IN.bmp OUT.pbm: converts a bitmap file into the dots a printer would store as
// an NV logo and writes them as a PBM image.
#include <cstdio>
#include <fstream>

#include "settings/logo/nv_bitmap.h"

int main(int argc, char** argv) {
    using namespace korrin::logo;
    if (argc != 3) {
        std::fprintf(stderr, "usage: korrin-logo-to-pbm IN.bmp OUT.pbm\n");
        return 2;
    }
    const auto image = readBitmapFile(argv[1]);
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", argv[1], describe(image.error()).c_str());
        return 1;
    }
    const std::string pbm = pbmImage(CNVBitmap().convert(*image));
    std::ofstream out(argv[2], std::ios::binary);
    if (!out.write(pbm.data(), static_cast<std::streamsize>(pbm.size()))) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
