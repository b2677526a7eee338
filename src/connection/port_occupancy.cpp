// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/port_occupancy.h"

#include <cups/cups.h>

#include <array>
#include <memory>
#include <utility>

#include "connection/serial_device.h"

namespace korrin {
namespace {

constexpr std::string_view kUsbPortText = "USB";

// The two parts of a device-uri that name where a queue sends: "serial" and "/dev/ttyS0" of
// "serial:/dev/ttyS0?baud=9600".
struct DeviceUriTarget {
    std::string_view scheme;
    std::string_view path;
};

std::optional<DeviceUriTarget> targetOf(std::string_view deviceUri) {
    const auto colon = deviceUri.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view afterScheme = deviceUri.substr(colon + 1);
    return DeviceUriTarget{deviceUri.substr(0, colon),
                           afterScheme.substr(0, afterScheme.find('?'))};
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using HttpConnection = std::unique_ptr<http_t, HttpClose>;
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// Listing queues needs no credentials; a site that demands some gets none instead of a
// password prompt on the terminal Korrin was started from.
const char* withoutPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

HttpConnection connectToScheduler() {
    constexpr int kBlocking = 1;
    cupsSetPasswordCB2(withoutPassword, nullptr);
    HttpConnection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                     kBlocking, kSpoolerTimeoutMs, nullptr));
    if (http) {
        // Without this a scheduler that accepts but never answers holds the read for a minute.
        httpSetTimeout(http.get(), kSpoolerTimeoutMs / 1000.0, nullptr, nullptr);
    }
    return http;
}

IppMessage askForQueues(http_t* http) {
    static constexpr std::array<const char*, 2> kWanted{"printer-name", "device-uri"};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(kWanted.size()), nullptr, kWanted.data());
    return IppMessage(cupsDoRequest(http, request, "/"));  // frees the request
}

// Each printer's attributes form one group of the response; separators end a group.
std::vector<SpoolerQueue> queuesIn(ipp_t* response) {
    std::vector<SpoolerQueue> queues;
    SpoolerQueue current;
    const auto endGroup = [&] {
        if (!current.name.empty()) {
            queues.push_back(std::move(current));
        }
        current = {};
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER) {
            endGroup();
            continue;
        }
        const std::string_view name = ippGetName(attribute);
        const char* value = ippGetString(attribute, 0, nullptr);
        if (value == nullptr) {
            continue;
        }
        if (name == "printer-name") {
            current.name = value;
        } else if (name == "device-uri") {
            current.deviceUri = value;
        }
    }
    endGroup();
    return queues;
}

}  // namespace

bool deviceUriUsesPort(std::string_view deviceUri, std::string_view portText) {
    const auto target = targetOf(deviceUri);
    if (!target) {
        return false;
    }
    if (portText == kUsbPortText) {
        return target->scheme == "usb";
    }
    if (const auto device = serialDeviceFor(portText)) {
        return target->scheme == "serial" && target->path == *device;
    }
    if (const auto device = parallelDeviceFor(portText)) {
        return target->scheme == "parallel" && target->path == *device;
    }
    return false;
}

std::optional<std::vector<SpoolerQueue>> listSpoolerQueues() {
    const HttpConnection http = connectToScheduler();
    if (!http) {
        return std::nullopt;
    }
    const IppMessage response = askForQueues(http.get());
    if (!response) {
        return std::nullopt;
    }
    // CUPS answers "not found" when it has no queues at all.
    const ipp_status_t status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        return std::vector<SpoolerQueue>{};
    }
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return std::nullopt;
    }
    return queuesIn(response.get());
}

std::optional<OccupiedPort> findQueueUsingPort(std::string_view portText) {
    const auto queues = listSpoolerQueues();
    if (!queues) {
        return std::nullopt;
    }
    for (const auto& queue : *queues) {
        if (deviceUriUsesPort(queue.deviceUri, portText)) {
            return OccupiedPort{queue.name, std::string(portText) + ':'};
        }
    }
    return std::nullopt;
}

}  // namespace korrin
