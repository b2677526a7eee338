// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet window's work from a terminal: the search, Save, the test print and the firmware
// update, over the same core pieces and with the window's messages.
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/confirm.h"
#include "cli/progress.h"
#include "cli/texts.h"
#include "connection/subnet_mask.h"
#include "ethernet/ether_texts.h"
#include "ethernet/firmware_update.h"
#include "ethernet/search_session.h"
#include "ethernet/test_print.h"
#include "settings/records/record_codec.h"

namespace korrin::cli {
namespace {

using namespace ether_texts;

constexpr const char* kStatusContext = "korrin::CStatusMsg";

// The options every Ethernet subcommand shares.
struct EthernetOptions {
    std::string card;  // --interface: empty for every card
};

void addCardOption(CLI::App& command, EthernetOptions& options) {
    command.add_option("--interface", options.card,
                       "Search on this network card only (as 'ip link' names it), e.g. eth0");
}

Ipv4Bytes addressOption(const std::string& text) {
    const std::optional<Ipv4Bytes> address = parseDottedAddress(text);
    if (!address) {
        failBadInput(kTypeIpAddress, text);
    }
    return *address;
}

// The six parts of "02:5A:C7:12:34:56", each as typed, as the window's six MAC boxes take them.
MacTexts macTexts(const std::string& text) {
    MacTexts parts;
    std::size_t from = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const std::size_t colon = text.find(':', from);
        const bool last = part + 1 == parts.size();
        if ((colon == std::string::npos) != last) {
            failBadInput(kMacMissing, text);
        }
        parts[part] = text.substr(from, last ? std::string::npos : colon - from);
        from = colon + 1;
    }
    return parts;
}

// A search by MAC address as the window's Read builds it; BadInput as the window refuses it.
PrinterRecord searchByMacRecord(const std::string& mac, FillerGenerator& filler) {
    const std::optional<PrinterRecord> record = buildSearchByMacRecord(macTexts(mac), filler);
    if (!record) {
        failBadInput(kMacMissing, mac);
    }
    return *record;
}

std::vector<std::string> explanationTexts(const EthernetSearchSession& session) {
    std::vector<std::string> lines;
    for (const ExplanationLine& line : session.explanation()) {
        lines.push_back(windowText(line.text, line.arguments));
    }
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : "\n  ") + line;
    }
    return joined;
}

// Runs the search as the window does; the window's message when its transport cannot be built.
void runSearch(EthernetSearchSession& session, const PrinterRecord& request) {
    try {
        session.search(request);
    } catch (const std::runtime_error& failure) {
        failOnPrinter(kNoUdpSocket, failure.what());
    }
}

// A search that went out on no card fails with that reason, whatever arrived.
void failIfSentNowhere(const EthernetSearchSession& session, const std::string& detail = {}) {
    if (session.searchSentNowhere()) {
        failOnPrinter(windowText(kSentNowhere), detail);
    }
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

// " 2.30" as "2.30".
std::string versionText(const std::string& version) {
    const std::size_t first = version.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : version.substr(first);
}

Json interfaceRow(const ListedInterface& listed) {
    const InterfaceAddresses& addresses = listed.fields.addresses;
    return {{"mac", listed.entry.macText},
            {"ip", formatDottedAddress(addresses.ipAddress)},
            {"mask", formatDottedAddress(addresses.netmask)},
            {"gateway", formatDottedAddress(addresses.gateway)},
            {"port", addresses.port},
            {"dhcp", onOff(addresses.dhcp)},
            {"firmware", versionText(listed.fields.firmwareVersion)},
            {"protocol", listed.fields.binaryProtocol ? "binary" : "text"}};
}

std::vector<ListedInterface> listedInterfaces(const EthernetSearchSession& session) {
    std::vector<ListedInterface> listed;
    const EthernetSearch& search = session.run().search();
    for (std::size_t index = 0; index < search.entryCount(); ++index) {
        listed.push_back(*search.listed(index));
    }
    return listed;
}

// Searches every interface as the window's Search does and returns the entry of the first that
// matches; failing with what the search saw when none does.
std::size_t searchFor(EthernetSearchSession& session, FillerGenerator& filler,
                      const std::string& wanted,
                      const std::function<bool(const ListedInterface&)>& matches) {
    runSearch(session, buildSearchRecord(filler));
    failIfSentNowhere(session, joinedLines(explanationTexts(session)));
    const std::vector<ListedInterface> listed = listedInterfaces(session);
    for (std::size_t index = 0; index < listed.size(); ++index) {
        if (matches(listed[index])) {
            return index;
        }
    }
    failOnPrinter(withArguments(text(QT_TRANSLATE_NOOP("korrin::cli",
                                                       "No interface %1 answered the search.")),
                                {wanted}),
                  joinedLines(explanationTexts(session)));
}

// Searches every interface and returns the one with this IP address.
ListedInterface interfaceAt(const std::string& address, const EthernetOptions& options) {
    const Ipv4Bytes wanted = addressOption(address);
    EthernetSearchSession session(options.card);
    FillerGenerator filler = unpredictableFillerGenerator();
    const std::size_t entry = searchFor(
        session, filler, address,
        [&wanted](const ListedInterface& l) { return l.fields.addresses.ipAddress == wanted; });
    return *session.run().search().listed(entry);
}

// --- search -------------------------------------------------------------------------------------

struct SearchOptions {
    EthernetOptions ethernet;
    std::string mac;
};

ExitStatus search(const SearchOptions& options, const Output& output) {
    FillerGenerator filler = unpredictableFillerGenerator();
    const PrinterRecord request =
        options.mac.empty() ? buildSearchRecord(filler) : searchByMacRecord(options.mac, filler);
    EthernetSearchSession session(options.ethernet.card);
    runSearch(session, request);
    Json rows = Json::array();
    for (const ListedInterface& listed : listedInterfaces(session)) {
        rows.push_back(interfaceRow(listed));
    }
    const std::vector<std::string> explanation = explanationTexts(session);
    if (output.json()) {
        output.print({{"interfaces", rows}, {"explanation", explanation}});
    } else {
        if (!rows.empty()) {
            output.print(rows);
        }
        for (const std::string& line : explanation) {
            std::cout << printable(line) << '\n';
        }
    }
    failIfSentNowhere(session);
    if (rows.empty()) {
        failOnPrinter(windowText(kNothingFoundSummary));
    }
    return ExitStatus::Done;
}

void addSearch(CLI::App& ethernet, CommandContext& context) {
    const auto options = std::make_shared<SearchOptions>();
    CLI::App& command = *ethernet.add_subcommand(
        "search",
        "Search the printers' Ethernet interfaces by UDP broadcast on every network card, as the "
        "Ethernet window's Search (or Read, with --mac)");
    command.footer(
        "Lists each interface that answered once (MAC and IP address, mask, gateway, port, DHCP,\n"
        "firmware version, protocol), then how each network card fared. Status 1 when none\n"
        "answered, or when the search could not be sent on any card.\n"
        "Examples:\n"
        "  korrin-cli ethernet search\n"
        "  korrin-cli ethernet search --interface eth1 --json\n"
        "  korrin-cli ethernet search --mac 02:5A:C7:12:34:56");
    addCardOption(command, options->ethernet);
    command.add_option("--mac", options->mac,
                       "Search for the interface with this MAC address only, e.g. "
                       "02:5A:C7:12:34:56");
    context.output.addTo(command);
    whenChosen(command, context, [&context, options] { return search(*options, context.output); });
}

// --- set ----------------------------------------------------------------------------------------

struct SetOptions {
    EthernetOptions ethernet;
    std::string mac;
    std::optional<std::string> ip;
    std::optional<std::string> mask;
    std::optional<std::string> gateway;
    std::optional<std::string> port;
    std::optional<std::string> dhcp;
};

// The address given, or the interface's own; the window's message for one that is no address.
Ipv4Bytes addressOrCurrent(const std::optional<std::string>& given, const Ipv4Bytes& current) {
    if (!given) {
        return current;
    }
    const std::optional<Ipv4Bytes> address = parseDottedAddress(*given);
    if (!address) {
        failBadInput(windowText(kContext, kBadAddresses), *given);
    }
    return *address;
}

// A mask given is refused when its one bits have a gap; the interface's own goes back as it is.
Ipv4Bytes maskOrCurrent(const std::optional<std::string>& given, const Ipv4Bytes& current) {
    const Ipv4Bytes mask = addressOrCurrent(given, current);
    if (!subnetMaskSavable(mask, current)) {
        failBadInput(windowText(kSubnetMaskRefusal), *given);
    }
    return mask;
}

std::uint16_t portOrCurrent(const std::optional<std::string>& given, std::uint16_t current) {
    if (!given) {
        return current;
    }
    std::size_t used = 0;
    int port = 0;
    try {
        port = std::stoi(*given, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    if (used == 0 || used != given->size() || port < kLowestPort || port > kHighestPort) {
        failBadInput(withArguments(windowText(kContext, kBadPort),
                                   {std::to_string(kLowestPort), std::to_string(kHighestPort)}),
                     quotedValue(*given));
    }
    return static_cast<std::uint16_t>(port);
}

InterfaceAddresses addressesToSave(const SetOptions& options, const InterfaceAddresses& current) {
    return {addressOrCurrent(options.ip, current.ipAddress),
            maskOrCurrent(options.mask, current.netmask),
            addressOrCurrent(options.gateway, current.gateway),
            portOrCurrent(options.port, current.port),
            options.dhcp ? *options.dhcp == "on" : current.dhcp};
}

MacAddress macBytes(const MacTexts& texts) {
    MacAddress mac{};
    for (std::size_t part = 0; part < mac.size(); ++part) {
        mac[part] = static_cast<std::uint8_t>(std::stoul(texts[part], nullptr, 16));
    }
    return mac;
}

ExitStatus set(const SetOptions& options, const Output& output) {
    FillerGenerator filler = unpredictableFillerGenerator();
    // Refused before anything is sent, as the window checks its fields.
    searchByMacRecord(options.mac, filler);
    addressesToSave(options, {});
    const MacAddress wanted = macBytes(macTexts(options.mac));
    EthernetSearchSession session(options.ethernet.card);
    const std::size_t entry =
        searchFor(session, filler, options.mac,
                  [&wanted](const ListedInterface& l) { return l.fields.mac == wanted; });
    const ListedInterface listed = *session.run().search().listed(entry);
    const InterfaceAddresses addresses = addressesToSave(options, listed.fields.addresses);
    if (!session.save(entry, addresses, filler)) {
        failOnPrinter(windowText(kStatusContext, "Save Error !!!"));
    }
    ListedInterface saved = listed;
    saved.fields.addresses = addresses;
    Json result = interfaceRow(saved);
    result["result"] = windowText(kStatusContext, "Save Completed !!!");
    output.print(result);
    return ExitStatus::Done;
}

void addSet(CLI::App& ethernet, CommandContext& context) {
    const auto options = std::make_shared<SetOptions>();
    CLI::App& command = *ethernet.add_subcommand(
        "set",
        "Search, then save new addresses to the interface with this MAC address, as the Ethernet "
        "window's Save");
    command.footer(
        "Options not given keep the interface's current values. The save goes out on the cards\n"
        "the interface answered on; one of the text protocol must confirm it there itself, one\n"
        "of the binary protocol sends no answer.\n"
        "Examples:\n"
        "  korrin-cli ethernet set 02:5A:C7:12:34:56 --ip 192.168.0.50 --mask 255.255.255.0\n"
        "  korrin-cli ethernet set 02:5A:C7:12:34:56 --port 9100 --dhcp off --interface eth1");
    command.add_option("MAC", options->mac, "The interface's MAC address, e.g. 02:5A:C7:12:34:56")
        ->required();
    command.add_option("--ip", options->ip, "The new IP address, e.g. 192.168.0.50");
    command.add_option("--mask", options->mask, "The new subnet mask, e.g. 255.255.255.0");
    command.add_option("--gateway", options->gateway, "The new gateway, e.g. 192.168.0.1");
    command.add_option("--port", options->port, "The new TCP port (1-65535), e.g. 9100");
    command.add_option("--dhcp", options->dhcp, "Use DHCP: on or off")
        ->check(CLI::IsMember({"on", "off"}));
    addCardOption(command, options->ethernet);
    context.output.addTo(command);
    whenChosen(command, context, [&context, options] { return set(*options, context.output); });
}

// --- test-print ---------------------------------------------------------------------------------

struct TargetOptions {
    EthernetOptions ethernet;
    std::string ip;
    std::string file;  // firmware only
    bool yes = false;  // firmware only: go on without asking
};

[[noreturn]] void failToConnect(int connectResult, const std::string& cause) {
    const std::optional<TranslatableText> message = connectFailureText(connectResult);
    failOnPrinter(message ? windowText(*message) : cause, cause);
}

ExitStatus testPrint(const TargetOptions& options, const Output& output) {
    const ListedInterface listed = interfaceAt(options.ip, options.ethernet);
    const InterfaceAddresses& addresses = listed.fields.addresses;
    const TestPrintPage page{std::string(fieldText(listed.record, printer_record::kMac)),
                             addresses.ipAddress, addresses.netmask, addresses.gateway,
                             addresses.port};
    const TestPrintResult result = printTestPage(page);
    switch (result.outcome) {
        case TestPrintOutcome::Printed:
            break;
        case TestPrintOutcome::ConnectFailed:
            failToConnect(result.connectResult, result.cause);
        case TestPrintOutcome::WriteShort:
            failOnPrinter(windowText(kContext, kTestPageCut), result.cause);
    }
    output.print({{"ip", options.ip},
                  {"port", addresses.port},
                  {"result", text(QT_TRANSLATE_NOOP("korrin::cli", "printed"))}});
    return ExitStatus::Done;
}

void addTestPrint(CLI::App& ethernet, CommandContext& context) {
    const auto options = std::make_shared<TargetOptions>();
    CLI::App& command = *ethernet.add_subcommand(
        "test-print",
        "Search, then print the test page of the interface with this IP address over TCP, as the "
        "Ethernet window's Test print");
    command.footer(
        "The page shows the interface's MAC address, IP address, mask, gateway and port.\n"
        "Examples:\n"
        "  korrin-cli ethernet test-print --ip 192.168.0.50\n"
        "  korrin-cli ethernet test-print --ip 10.0.0.7 --interface eth1");
    command.add_option("--ip", options->ip, "The interface's IP address, e.g. 192.168.0.50")
        ->required();
    addCardOption(command, options->ethernet);
    context.output.addTo(command);
    whenChosen(command, context,
               [&context, options] { return testPrint(*options, context.output); });
}

// --- firmware -----------------------------------------------------------------------------------

[[noreturn]] void failFileRefused(firmware::FileFailure failure, const std::string& detail) {
    failBadInput(windowText(firmwareFileRefusal(failure)), detail);
}

firmware::FirmwareFile firmwareFile(const std::string& path) {
    ParseResult<firmware::FirmwareFile, firmware::FileError> file =
        firmware::loadFirmwareFile(path);
    if (!file) {
        failFileRefused(file.error().failure, file.error().detail);
    }
    return std::move(file.value());
}

// What the update is about to do, for the question before it.
std::string firmwarePlan(const ListedInterface& listed, const TargetOptions& options,
                         const firmware::FirmwareFile& file) {
    return withArguments(
        text(QT_TRANSLATE_NOOP("korrin::cli",
                               "The firmware of the interface %1 at %2 (now %3) is to be replaced "
                               "with %4 (%5 bytes).")),
        {listed.entry.macText, options.ip, versionText(listed.fields.firmwareVersion), file.path,
         std::to_string(file.bytes.size())});
}

void reportUpload(const firmware::UploadResult& result) {
    using firmware::UploadOutcome;
    switch (result.outcome) {
        case UploadOutcome::Accepted:
            return;
        case UploadOutcome::Failed:
            failOnPrinter(kDownloadFailed);
        case UploadOutcome::ConnectFailed:
            failToConnect(result.connectResult, result.cause);
        case UploadOutcome::ConnectionLost:
            failOnPrinter(windowText(kContext, kConnectionLost), result.cause);
        case UploadOutcome::TooLarge:
            failFileRefused(firmware::FileFailure::TooLarge, result.cause);
        case UploadOutcome::NoVerdict:
            break;
    }
    failOnPrinter(windowText(kContext, kNoVerdict));
}

ExitStatus updateFirmware(const TargetOptions& options, const Output& output) {
    addressOption(options.ip);
    const firmware::FirmwareFile file = firmwareFile(options.file);
    // Refused before the search, which is traffic already.
    requireTerminalOrYes(options.yes);
    const ListedInterface listed = interfaceAt(options.ip, options.ethernet);
    if (!firmware::matchesGeneration(file.path, listed.fields.firmwareVersion)) {
        failBadInput(kWrongGeneration, file.path);
    }
    confirmOrRequireYes(firmwarePlan(listed, options, file), options.yes);
    ProgressBar bar(text(QT_TRANSLATE_NOOP("korrin::cli", "Firmware download")));
    firmware::HeaderRandom random = firmware::headerRandomFromClock();
    reportUpload(firmware::uploadFirmware(
        options.ip, file, random,
        [&bar](std::size_t written, std::size_t total) { bar.show(written, total); }));
    output.print({{"ip", options.ip},
                  {"file", file.path},
                  {"bytes", file.bytes.size()},
                  {"result", windowText(kStatusContext,
                                        "Firmware downloading is completed.\nPlease turn off the "
                                        "printer and turn it on again.")}});
    return ExitStatus::Done;
}

void addFirmware(CLI::App& ethernet, CommandContext& context) {
    const auto options = std::make_shared<TargetOptions>();
    CLI::App& command = *ethernet.add_subcommand(
        "firmware",
        "Search, then update the firmware of the interface with this IP address, as the Ethernet "
        "window's Firmware Update");
    command.footer(
        "The file's path must contain \"QMEther_v\" and \"bin\", and the tag of the interface's\n"
        "firmware generation (\"v2\" for version 2.x, \"v3\" for 3.x, \"v1\" otherwise); a file\n"
        "that is empty, not a regular file or larger than 1,572,864 bytes is refused. Before\n"
        "the update it shows the interface, its address and firmware version, the file and its\n"
        "size, and asks on the terminal; without a terminal it needs --yes. A bar on standard\n"
        "error shows the progress.\n"
        "Examples:\n"
        "  korrin-cli ethernet firmware QMEther_v2.31.bin --ip 192.168.0.50\n"
        "  korrin-cli ethernet firmware /tmp/QMEther_v3.02.bin --ip 10.0.0.7 --yes --json");
    command.add_option("FILE", options->file, "The firmware file")->required();
    command.add_option("--ip", options->ip, "The interface's IP address, e.g. 192.168.0.50")
        ->required();
    addYesOption(command, options->yes);
    addCardOption(command, options->ethernet);
    context.output.addTo(command);
    whenChosen(command, context,
               [&context, options] { return updateFirmware(*options, context.output); });
}

}  // namespace

void addEthernetCommands(CLI::App& program, CommandContext& context) {
    CLI::App& ethernet = *program.add_subcommand(
        "ethernet",
        "The printers' Ethernet interfaces, as the Ethernet window: search, set, test-print, "
        "firmware");
    ethernet.footer(
        "Broadcasts go out on every network card that is up (or the one --interface names).\n"
        "Examples:\n"
        "  korrin-cli ethernet search\n"
        "  korrin-cli ethernet set 02:5A:C7:12:34:56 --ip 192.168.0.50\n"
        "  korrin-cli ethernet test-print --ip 192.168.0.50");
    ethernet.require_subcommand(1);
    addSearch(ethernet, context);
    addSet(ethernet, context);
    addTestPrint(ethernet, context);
    addFirmware(ethernet, context);
}

}  // namespace korrin::cli
