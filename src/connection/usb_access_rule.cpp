// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/usb_access_rule.h"

#include <algorithm>
#include <cctype>

#include "connection/usb_discovery.h"

namespace korrin {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

std::size_t digitValue(char digit) {
    return kHexDigits.find(digit);
}

// "[0-9a-f]" style: the digits and the letters each as one range, since a glob range follows
// the character codes and '9' + 1 is not 'a'.
std::string digitClass(char first, char last) {
    if (first == last) {
        return {first};
    }
    std::string ranges;
    const auto addRange = [&ranges](char from, char to) {
        ranges += from;
        if (to != from) {
            ranges += std::string("-") + to;
        }
    };
    if (first <= '9') {
        addRange(first, std::min(last, '9'));
    }
    if (last >= 'a') {
        addRange(std::max(first, 'a'), last);
    }
    return "[" + ranges + "]";
}

bool isAll(std::string_view text, char digit) {
    return std::all_of(text.begin(), text.end(), [digit](char c) { return c == digit; });
}

std::string anyDigits(std::size_t count) {
    std::string pattern;
    for (std::size_t i = 0; i < count; ++i) {
        pattern += digitClass('0', 'f');
    }
    return pattern;
}

// Splits [first, last] at its leading digit: the partial range under the first leading digit,
// the whole ranges under the digits between, and the partial range under the last.
void addPatterns(std::string_view first, std::string_view last, const std::string& prefix,
                 std::vector<std::string>& patterns) {
    if (first.empty()) {
        patterns.push_back(prefix);
        return;
    }
    const char low = first.front();
    const char high = last.front();
    const std::string_view firstRest = first.substr(1);
    const std::string_view lastRest = last.substr(1);
    if (low == high) {
        addPatterns(firstRest, lastRest, prefix + low, patterns);
        return;
    }
    const std::size_t restLength = firstRest.size();
    const bool wholeLow = isAll(firstRest, '0');
    const bool wholeHigh = isAll(lastRest, 'f');
    if (!wholeLow) {
        addPatterns(firstRest, std::string(restLength, 'f'), prefix + low, patterns);
    }
    const char middleFirst = wholeLow ? low : kHexDigits[digitValue(low) + 1];
    const char middleLast = wholeHigh ? high : kHexDigits[digitValue(high) - 1];
    if (digitValue(middleFirst) <= digitValue(middleLast)) {
        patterns.push_back(prefix + digitClass(middleFirst, middleLast) + anyDigits(restLength));
    }
    if (!wholeHigh) {
        addPatterns(std::string(restLength, '0'), lastRest, prefix + high, patterns);
    }
}

std::string joined(const std::vector<std::string>& patterns) {
    std::string alternatives;
    for (const std::string& pattern : patterns) {
        alternatives += (alternatives.empty() ? "" : "|") + pattern;
    }
    return alternatives;
}

}  // namespace

std::vector<std::string> identifierPatterns(std::string_view first, std::string_view last) {
    std::vector<std::string> patterns;
    addPatterns(first, last, {}, patterns);
    return patterns;
}

std::string usbAccessRules() {
    std::string rules =
        "# The supported USB receipt printers: the user at the seat may open their printer\n"
        "# nodes (/dev/usb/lpN) without joining the lp group.\n";
    for (const SupportedUsbPrinter& printer : kSupportedUsbPrinters) {
        rules += "SUBSYSTEM==\"usbmisc\", KERNEL==\"lp[0-9]*\", ATTRS{idVendor}==\"" +
                 std::string(printer.vendor) + "\", ATTRS{idProduct}==\"" +
                 joined(identifierPatterns(printer.productFirst, printer.productLast)) +
                 "\", TAG+=\"uaccess\"\n";
    }
    return rules;
}

std::vector<std::string> usbModaliasPatterns() {
    const auto upperCase = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    };
    std::vector<std::string> modaliases;
    for (const SupportedUsbPrinter& printer : kSupportedUsbPrinters) {
        for (const std::string& product :
             identifierPatterns(printer.productFirst, printer.productLast)) {
            modaliases.push_back("usb:v" + upperCase(std::string(printer.vendor)) + "p" +
                                 upperCase(product) + "d*");
        }
    }
    return modaliases;
}

}  // namespace korrin
