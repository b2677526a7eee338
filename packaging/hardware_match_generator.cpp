// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
//
// Build tool: the files that name the supported USB printers to the system.
//   korrin-hardware-match rule OUTPUT
//       the udev rule that gives the user at the seat their printer nodes
//   korrin-hardware-match metainfo TEMPLATE OUTPUT
//       the AppStream metainfo, the printers' modaliases in place of the template's marker line
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "connection/usb_access_rule.h"

namespace {

constexpr std::string_view kModaliasMarker = "<!-- the supported USB printers -->";

std::string withModaliases(const std::string& metainfo) {
    const std::size_t marker = metainfo.find(kModaliasMarker);
    if (marker == std::string::npos) {
        return {};
    }
    const std::size_t lineStart = metainfo.rfind('\n', marker) + 1;
    const std::string indent = metainfo.substr(lineStart, marker - lineStart);
    std::string modaliases;
    for (const std::string& modalias : korrin::usbModaliasPatterns()) {
        modaliases +=
            (modaliases.empty() ? "" : "\n" + indent) + "<modalias>" + modalias + "</modalias>";
    }
    return std::string(metainfo).replace(marker, kModaliasMarker.size(), modaliases);
}

bool write(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "korrin-hardware-match: cannot write " << path << '\n';
    }
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "rule" && argc == 3) {
        return write(argv[2], korrin::usbAccessRules()) ? 0 : 1;
    }
    if (what == "metainfo" && argc == 4) {
        std::ifstream file(argv[2], std::ios::binary);
        const std::string metainfo = withModaliases(
            {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
        if (metainfo.empty()) {
            std::cerr << "korrin-hardware-match: " << argv[2] << " has no line " << kModaliasMarker
                      << '\n';
            return 1;
        }
        return write(argv[3], metainfo) ? 0 : 1;
    }
    std::cerr << "usage: korrin-hardware-match rule OUTPUT\n"
                 "       korrin-hardware-match metainfo TEMPLATE OUTPUT\n";
    return 2;
}
