// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/usb_access_rule.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "connection/usb_discovery.h"

namespace korrin {
namespace {

std::string hexIdentifier(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// As udev matches a value: against each of the alternatives split at '|', with fnmatch.
bool udevMatches(const std::string& alternatives, const std::string& value) {
    std::istringstream patterns(alternatives);
    std::string pattern;
    while (std::getline(patterns, pattern, '|')) {
        if (fnmatch(pattern.c_str(), value.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string alternativesOf(const std::vector<std::string>& patterns) {
    std::string joined;
    for (const std::string& pattern : patterns) {
        joined += (joined.empty() ? "" : "|") + pattern;
    }
    return joined;
}

TEST(UsbAccessRule, PatternsAreAsShortAsTheRangeAllows) {
    struct Case {
        const char* first;
        const char* last;
        std::vector<std::string> patterns;
    };
    const Case cases[] = {
        {"2016", "2016", {"2016"}},
        {"a700", "a70f", {"a70[0-9a-f]"}},
        {"a7f8", "a807", {"a7f[8-9a-f]", "a80[0-7]"}},
        {"0000", "ffff", {"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]"}},
        {"3a00",
         "5bff",
         {"3[a-f][0-9a-f][0-9a-f]", "4[0-9a-f][0-9a-f][0-9a-f]", "5[0-9a-b][0-9a-f][0-9a-f]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identifierPatterns(c.first, c.last), c.patterns) << c.first << "-" << c.last;
    }
}

// Every identifier of the four-digit space: matched exactly when it lies in the range.
TEST(UsbAccessRule, PatternsMatchTheRangeAndNothingElse) {
    const std::pair<unsigned, unsigned> ranges[] = {
        {0x2016, 0x2016}, {0xa700, 0xa70f}, {0x09f7, 0x3a05}, {0x0000, 0xffff},
        {0xfff0, 0xffff}, {0x0000, 0x0000}, {0x1a2b, 0x1a2c}, {0x9ff0, 0xa00f},
    };
    for (const auto& [first, last] : ranges) {
        const std::string alternatives =
            alternativesOf(identifierPatterns(hexIdentifier(first), hexIdentifier(last)));
        for (unsigned value = 0; value <= 0xffff; ++value) {
            ASSERT_EQ(udevMatches(alternatives, hexIdentifier(value)),
                      value >= first && value <= last)
                << alternatives << " on " << hexIdentifier(value);
        }
    }
}

// The rule file read as udev reads it: its products match the printers Korrin opens, and no
// other device of their vendors.
TEST(UsbAccessRule, TagsTheSupportedPrintersNodesAndNoOthers) {
    const std::string rules = usbAccessRules();
    const std::regex line(
        R"re(SUBSYSTEM=="usbmisc", KERNEL=="lp\[0-9\]\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
        R"re(ATTRS\{idProduct\}=="([^"]+)", TAG\+="uaccess")re");
    std::istringstream lines(rules);
    std::string text;
    std::size_t ruleLines = 0;
    while (std::getline(lines, text)) {
        if (text.empty() || text.front() == '#') {
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        ++ruleLines;
        for (unsigned value = 0; value <= 0xffff; ++value) {
            const std::string product = hexIdentifier(value);
            ASSERT_EQ(udevMatches(match[2], product),
                      isSupportedUsbPrinter(match[1].str(), product))
                << text << " on " << product;
        }
    }
    EXPECT_EQ(ruleLines, kSupportedUsbPrinters.size());
}

// A modalias as the kernel writes it for a USB device: vendor and product upper-case, then the
// device release and classes.
std::string modaliasOf(const std::string& vendor, unsigned product) {
    char text[64];
    std::snprintf(text, sizeof text, "usb:v%sp%04Xd0100dc00dsc00dp00ic07isc01ip02in00",
                  vendor.c_str(), product);
    return text;
}

TEST(UsbAccessRule, ModaliasesNameTheSupportedPrintersAndNoOthers) {
    const std::vector<std::string> patterns = usbModaliasPatterns();
    for (const char* vendor : {"1FC9", "0525", "04B8"}) {
        std::string lowerVendor = vendor;
        for (char& c : lowerVendor) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (unsigned value = 0; value <= 0xffff; ++value) {
            const std::string modalias = modaliasOf(vendor, value);
            const bool named =
                std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
                    return fnmatch(pattern.c_str(), modalias.c_str(), 0) == 0;
                });
            ASSERT_EQ(named, isSupportedUsbPrinter(lowerVendor, hexIdentifier(value))) << modalias;
        }
    }
}

}  // namespace
}  // namespace korrin
