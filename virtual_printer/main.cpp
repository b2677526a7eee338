// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-virtual-printer: imitates a receipt printer so Korrin can be tried without hardware.
#include <netinet/in.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "connection/serial_parameters.h"
#include "ethernet/mask_settings.h"
#include "ethernet/udp_transport.h"
#include "models/printer_models.h"
#include "virtual_printer/capture_device.h"
#include "virtual_printer/direct_command_device.h"
#include "virtual_printer/ethernet_interface.h"
#include "virtual_printer/firmware_endpoint.h"
#include "virtual_printer/settings_records.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/udp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/country_channels.h"
#include "wifi_module/module_frames.h"

namespace {

using korrin::kComPortCount;
using korrin::kLptPortCount;
using korrin::ModelCode;
using korrin::vp::Bytes;
using korrin::vp::DatagramFault;
using korrin::vp::EthernetProtocol;
using korrin::vp::HandshakeBehaviour;
using korrin::vp::Malformation;
using korrin::vp::ModuleBand;
using korrin::vp::ModuleBanner;
using korrin::vp::ModuleReplyFault;

constexpr const char* kUsage = R"(usage: korrin-virtual-printer [options]
Links (one printer serves every link given; COM1 when none is given):
  --com N              the serial port COMN (1-49), on a pseudo-terminal
  --lpt N              the parallel port LPTN (1-3), on a pseudo-terminal
  --usb                a supported USB printer (0525:a705) in a fake device tree
  --tcp ADDRESS        TCP port 9100 on a loopback address (127.0.0.0/8 only), e.g. 127.0.0.2
  --ethernet N         N Ethernet interfaces (1-200) on every card of the network namespace it
                       runs in (one that `ip netns` made, never the machine's own): UDP search
                       and save on ports 27700 and 9000, print data on TCP 9100 and the firmware
                       update on TCP 26600 of every address of the namespace. Interface K has the
                       MAC address 02:4B:52:00:00:K (K in hexadecimal) and the IP address of the
                       namespace's first card plus K - 1 (netmask 255.255.255.0, port 9100, DHCP off, firmware 2.30);
                       give the namespace those addresses to reach them over TCP
Printer:
  --model NAME         imitate a model, K70, K520, K310, QR880, Generic or PX207: its stored
                       settings, so that "Read Printer Settings" works, and its print data
                       capture (without it, PX207's); it sets the identity reply, so not with
                       --identity, --direct-command or --no-identity; each settings record
                       write it keeps is shown on standard error ("settings write: #PRINTERW")
  --identity TEXT      reply to the identity query (default "PX207 V123")
  --direct-command     be a direct-command printer: its identity reply, and each setting command
                       decoded and shown on standard error ("cut type = full"), as is each NV
                       logo download it stores (count and sizes in dots)
  --logo-dir DIR       with --direct-command: write the logos of each NV logo definition the
                       printer receives as DIR/nv-logo-N.pbm (the directory is made if missing)
  --no-identity        ignore the identity query
  --emulation TEXT     reply to the emulation query (default "1", ESC/POS)
  --handshake MODE     correct | wrong | short | silent (default correct)
  --delay MS           wait before every reply (the Ethernet interfaces' UDP answers too)
  --pieces N           send every reply in N pieces
  --piece-gap MS       pause between pieces
  --malformed KIND     make replies wrong: short (one byte missing; a one-byte reply goes out
                       as nothing), long (one byte more) or garbage (as many arbitrary bytes,
                       the same ones every time)
  --malformed-command HEX
                       only the replies to the commands that start with these bytes, e.g. 1d4944
                       for the identity query (may be given more than once; default: every reply)
  --unplug-after HEX[:N]
                       unplug the printer once it has taken the Nth command (default the first)
                       that starts with these bytes and Korrin has read its reply: Korrin's next
                       write fails with an I/O error, as when the cable is pulled then (serial,
                       parallel and USB; e.g. 1b3d01:2 for the second printer selection)
  --ethernet-protocol P
                       text | binary | both (default text): the search protocols the interfaces
                       answer and the saves they take
  --ethernet-malformed KIND
                       make the interfaces' UDP answers wrong: checksum, length or fields
  --ethernet-silent    the interfaces answer nothing over UDP (saves are still stored)
  --ethernet-ignore-saves
                       the interfaces answer the searches but take no save: nothing is stored
                       and nothing confirmed
  --ethernet-firmware B
                       how the interfaces take a firmware update: accept (default; a file whose
                       CRC matches its header), not-ready, fail, close (drops the connection
                       partway through the file) or silent
  --record-received FILE
                       append every byte Korrin sends it, over every link, to FILE as it comes
  --pace [BAUD]        send replies on serial and parallel ports no faster than the line carries
                       them, ten bits a byte, at the rate Korrin set on the port (or at BAUD)
  --line-rate BAUD     the printer's serial line runs at BAUD: what comes while Korrin has set the
                       port to another rate is noise to it, and it answers nothing
  --wifi-module        have an embedded Wi-Fi module on the serial and USB links: the switch into
                       settings mode, a settings block kept for the run, WPS and the factory
                       reset; each request shown on standard error, secrets masked
  --wifi-banner KIND   (with --wifi-module) its answer to the switch into settings mode: Sollae
                       (default), QUATECH or INC (settings mode on), not-ready or silent
  --wifi-level N       (with --wifi-module) the module level in its block, 0-9 (default 3; below
                       3 the block's band and country fields do not count)
  --wifi-band GHZ      (with --wifi-module) its factory band: 2.4 or 5 (default 5)
  --wifi-country CODE  (with --wifi-module) its factory country, a code of the country table
                       (default KR)
  --wifi-malformed KIND
                       (with --wifi-module) make its block replies wrong: stx (the first byte),
                       crlf (bytes 6 and 7) or never-ending (it breaks off halfway)
  --wifi-silent-after N
                       (with --wifi-module) its block replies stop after their first N bytes
                       (0-1023) and nothing more comes
  --wifi-block FILE    (with --wifi-module) keep its settings block in FILE: the 1013 bytes of
                       FILE are the block it holds at the start when FILE exists, and each block
                       it stores is written there
  --help               this text
Once every link is served it prints, one a line, the variables that point Korrin at them
(KORRIN_COM1=/dev/pts/4, KORRIN_LPT1=..., KORRIN_SYSFS_ROOT=... and KORRIN_DEV_ROOT=...) and the
address to enter for Ethernet (IP=127.0.0.2), one line per Ethernet interface (ETHERNET1=MAC IP),
then closes its standard output. Each start and stop of print data capture it takes is shown on
standard error ("capture started").
)";

constexpr int kMaxMilliseconds = 60000;
constexpr int kMaxPieces = 1000;
constexpr int kMinBaudRate = 50;
constexpr int kMaxBaudRate = 4000000;
constexpr int kMaxEthernetInterfaces = 200;
// Every address of the namespace, for the Ethernet interfaces' TCP ports.
constexpr const char* kEveryAddress = "0.0.0.0";
constexpr korrin::Ipv4Bytes kEthernetNetmask{255, 255, 255, 0};
// A USB printer Korrin accepts: vendor 0525, a product of a700-a70f.
const korrin::vp::UsbIds kUsbIds{"0525", "a705"};

struct Links {
    std::optional<int> com;
    std::optional<int> lpt;
    bool usb = false;
    std::optional<std::string> tcpAddress;
    int ethernetInterfaces = 0;

    bool none() const { return !com && !lpt && !usb && !tcpAddress && ethernetInterfaces == 0; }
};

struct EthernetOptions {
    EthernetProtocol protocol = EthernetProtocol::Text;
    korrin::vp::EthernetConfig config;
    korrin::vp::FirmwareBehaviour firmware = korrin::vp::FirmwareBehaviour::Accept;
};

struct WiFiModuleOptions {
    korrin::vp::WiFiModuleConfig config;
    std::string blockFile;
    bool detailsGiven = false;  // an option that needs --wifi-module
};

struct Options {
    korrin::vp::PrinterConfig config;
    std::optional<ModelCode> model;
    bool identityGiven = false;
    bool directCommand = false;
    std::string logoDirectory;
    std::string receivedFile;
    Links links;
    EthernetOptions ethernet;
    WiFiModuleOptions wifiModule;
};

std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < lowest ||
        number > highest) {
        return std::nullopt;
    }
    return number;
}

// Stores a number in lowest..highest; false when the text is not one.
bool storeNumber(std::string_view text, int lowest, int highest, int& target) {
    const auto number = numberIn(text, lowest, highest);
    if (number) {
        target = *number;
    }
    return number.has_value();
}

bool storePort(std::string_view text, int count, std::optional<int>& target) {
    target = numberIn(text, 1, count);
    return target.has_value();
}

template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

constexpr Named<HandshakeBehaviour> kHandshakes[] = {
    {"correct", HandshakeBehaviour::Correct},
    {"wrong", HandshakeBehaviour::Wrong},
    {"short", HandshakeBehaviour::Short},
    {"silent", HandshakeBehaviour::Silent},
};

constexpr Named<Malformation> kMalformations[] = {
    {"short", Malformation::Short},
    {"long", Malformation::Long},
    {"garbage", Malformation::Garbage},
};

constexpr Named<EthernetProtocol> kEthernetProtocols[] = {
    {"text", EthernetProtocol::Text},
    {"binary", EthernetProtocol::Binary},
    {"both", EthernetProtocol::Both},
};

constexpr Named<DatagramFault> kDatagramFaults[] = {
    {"checksum", DatagramFault::WrongChecksum},
    {"length", DatagramFault::WrongLength},
    {"fields", DatagramFault::GarbageFields},
};

constexpr Named<korrin::vp::FirmwareBehaviour> kFirmwareBehaviours[] = {
    {"accept", korrin::vp::FirmwareBehaviour::Accept},
    {"not-ready", korrin::vp::FirmwareBehaviour::NotReady},
    {"fail", korrin::vp::FirmwareBehaviour::Fail},
    {"close", korrin::vp::FirmwareBehaviour::CloseMidUpload},
    {"silent", korrin::vp::FirmwareBehaviour::Silent},
};

constexpr Named<ModuleBanner> kModuleBanners[] = {
    {"Sollae", ModuleBanner::Sollae}, {"QUATECH", ModuleBanner::Quatech},
    {"INC", ModuleBanner::Inc},       {"not-ready", ModuleBanner::NotReady},
    {"silent", ModuleBanner::Silent},
};

constexpr Named<ModuleBand> kModuleBands[] = {
    {"2.4", ModuleBand::Band24GHz},
    {"5", ModuleBand::Band5GHz},
};

constexpr Named<ModuleReplyFault> kModuleReplyFaults[] = {
    {"stx", ModuleReplyFault::BadStx},
    {"crlf", ModuleReplyFault::BadCrLf},
    {"never-ending", ModuleReplyFault::NeverEnding},
};

template <typename Value, std::size_t Count>
bool storeNamed(std::string_view text, const Named<Value> (&table)[Count], Value& target) {
    for (const auto& entry : table) {
        if (entry.name == text) {
            target = entry.value;
            return true;
        }
    }
    return false;
}

// Bytes written as pairs of hexadecimal digits; nullopt when the text is not that.
std::optional<Bytes> hexBytes(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const char* end = text.data() + i + 2;
        if (std::from_chars(text.data() + i, end, byte, 16).ptr != end) {
            return std::nullopt;
        }
        bytes.push_back(byte);
    }
    return bytes;
}

bool addMalformedCommand(Options& options, std::string_view text) {
    const std::optional<Bytes> prefix = hexBytes(text);
    if (prefix) {
        options.config.malformed.commands.push_back(*prefix);
    }
    return prefix.has_value();
}

// HEX or HEX:N.
bool setUnplugTrigger(Options& options, std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::optional<Bytes> prefix = hexBytes(text.substr(0, colon));
    korrin::vp::UnplugTrigger trigger{prefix.value_or(Bytes{}), 1};
    if (!prefix || (colon != std::string_view::npos &&
                    !storeNumber(text.substr(colon + 1), 1, kMaxPieces, trigger.occurrence))) {
        return false;
    }
    options.config.unplugAfter = std::move(trigger);
    return true;
}

// Pacing at the rate Korrin sets on the port, or at the one given.
bool setPacing(Options& options, std::string_view rate) {
    options.config.pacing.enabled = true;
    return rate.empty() ||
           storeNumber(rate, kMinBaudRate, kMaxBaudRate, options.config.pacing.baudRate.emplace());
}

bool storeModel(std::string_view text, std::optional<ModelCode>& target) {
    const korrin::PrinterModel* row = korrin::printerModelNamed(text);
    if (row == nullptr) {
        return false;
    }
    target = row->code;
    return true;
}

bool setIdentity(Options& options, std::optional<std::string> reply) {
    options.config.identityReply = std::move(reply);
    options.identityGiven = true;
    return true;
}

// An option of the module: it changes the module's configuration and needs --wifi-module.
std::function<bool(Options&, std::string_view)> moduleDetail(
    std::function<bool(korrin::vp::WiFiModuleConfig&, std::string_view)> apply) {
    return [apply = std::move(apply)](Options& o, std::string_view value) {
        o.wifiModule.detailsGiven = true;
        return apply(o.wifiModule.config, value);
    };
}

bool storeCountry(std::string_view code, std::string& target) {
    target = std::string(code);
    return korrin::findCountryByCode(code).has_value();
}

enum class OptionValue {
    None,
    Required,
    Optional,  // taken when the next argument is not an option
};

// One command-line option: whether it takes a value, and how it changes the options; false when
// the value is not one it takes.
struct OptionRule {
    std::string_view name;
    OptionValue value;
    std::function<bool(Options&, std::string_view value)> apply;
};

const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules{
        {"--com", OptionValue::Required,
         [](Options& o, std::string_view v) { return storePort(v, kComPortCount, o.links.com); }},
        {"--lpt", OptionValue::Required,
         [](Options& o, std::string_view v) { return storePort(v, kLptPortCount, o.links.lpt); }},
        {"--usb", OptionValue::None,
         [](Options& o, std::string_view) {
             o.links.usb = true;
             return true;
         }},
        {"--tcp", OptionValue::Required,
         [](Options& o, std::string_view v) {
             o.links.tcpAddress = std::string(v);
             return true;
         }},
        {"--ethernet", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNumber(v, 1, kMaxEthernetInterfaces, o.links.ethernetInterfaces);
         }},
        {"--ethernet-protocol", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNamed(v, kEthernetProtocols, o.ethernet.protocol);
         }},
        {"--ethernet-malformed", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNamed(v, kDatagramFaults, o.ethernet.config.fault);
         }},
        {"--ethernet-silent", OptionValue::None,
         [](Options& o, std::string_view) {
             o.ethernet.config.silent = true;
             return true;
         }},
        {"--ethernet-ignore-saves", OptionValue::None,
         [](Options& o, std::string_view) {
             o.ethernet.config.ignoresSaves = true;
             return true;
         }},
        {"--ethernet-firmware", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNamed(v, kFirmwareBehaviours, o.ethernet.firmware);
         }},
        {"--record-received", OptionValue::Required,
         [](Options& o, std::string_view v) {
             o.receivedFile = std::string(v);
             return !v.empty();
         }},
        {"--model", OptionValue::Required,
         [](Options& o, std::string_view v) { return storeModel(v, o.model); }},
        {"--identity", OptionValue::Required,
         [](Options& o, std::string_view v) { return setIdentity(o, std::string(v)); }},
        {"--direct-command", OptionValue::None,
         [](Options& o, std::string_view) {
             o.directCommand = true;
             return setIdentity(o, korrin::vp::kDirectCommandIdentityReply);
         }},
        {"--logo-dir", OptionValue::Required,
         [](Options& o, std::string_view v) {
             o.logoDirectory = std::string(v);
             return !v.empty();
         }},
        {"--no-identity", OptionValue::None,
         [](Options& o, std::string_view) { return setIdentity(o, std::nullopt); }},
        {"--emulation", OptionValue::Required,
         [](Options& o, std::string_view v) {
             o.config.emulationReply = std::string(v);
             return true;
         }},
        {"--handshake", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNamed(v, kHandshakes, o.config.handshake);
         }},
        {"--delay", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNumber(v, 0, kMaxMilliseconds, o.config.timing.delayMs);
         }},
        {"--pieces", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNumber(v, 1, kMaxPieces, o.config.timing.pieces);
         }},
        {"--piece-gap", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNumber(v, 0, kMaxMilliseconds, o.config.timing.pieceGapMs);
         }},
        {"--malformed", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNamed(v, kMalformations, o.config.malformed.kind);
         }},
        {"--malformed-command", OptionValue::Required, addMalformedCommand},
        {"--unplug-after", OptionValue::Required, setUnplugTrigger},
        {"--pace", OptionValue::Optional, setPacing},
        {"--line-rate", OptionValue::Required,
         [](Options& o, std::string_view v) {
             return storeNumber(v, kMinBaudRate, kMaxBaudRate, o.config.lineRate.emplace());
         }},
        {"--wifi-module", OptionValue::None,
         [](Options& o, std::string_view) {
             o.wifiModule.config.fitted = true;
             return true;
         }},
        {"--wifi-banner", OptionValue::Required, moduleDetail([](auto& c, std::string_view v) {
             return storeNamed(v, kModuleBanners, c.banner);
         })},
        {"--wifi-level", OptionValue::Required, moduleDetail([](auto& c, std::string_view v) {
             return storeNumber(v, 0, 9, c.factory.level);
         })},
        {"--wifi-band", OptionValue::Required, moduleDetail([](auto& c, std::string_view v) {
             return storeNamed(v, kModuleBands, c.factory.band);
         })},
        {"--wifi-country", OptionValue::Required, moduleDetail([](auto& c, std::string_view v) {
             return storeCountry(v, c.factory.countryCode);
         })},
        {"--wifi-malformed", OptionValue::Required, moduleDetail([](auto& c, std::string_view v) {
             return storeNamed(v, kModuleReplyFaults, c.fault);
         })},
        {"--wifi-silent-after", OptionValue::Required,
         moduleDetail([](auto& c, std::string_view v) {
             int count = 0;
             c.fault = ModuleReplyFault::SilentAfter;
             const bool taken =
                 storeNumber(v, 0, static_cast<int>(korrin::kBlockReplyLength) - 1, count);
             c.silentAfter = static_cast<std::size_t>(count);
             return taken;
         })},
        {"--wifi-block", OptionValue::Required,
         [](Options& o, std::string_view v) {
             o.wifiModule.detailsGiven = true;
             o.wifiModule.blockFile = std::string(v);
             return !v.empty();
         }},
    };
    return rules;
}

const OptionRule* ruleFor(std::string_view name) {
    for (const OptionRule& rule : optionRules()) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

// The options, or nullopt when an argument is not one of them or a model meets an identity.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const OptionRule* rule = ruleFor(argv[i]);
        const bool last = i + 1 == argc;
        if (rule == nullptr || (rule->value == OptionValue::Required && last)) {
            return std::nullopt;
        }
        const bool takesValue = rule->value == OptionValue::Required ||
                                (rule->value == OptionValue::Optional && !last &&
                                 !std::string_view(argv[i + 1]).starts_with("--"));
        const std::string_view value = takesValue ? argv[++i] : "";
        if (!rule->apply(options, value)) {
            return std::nullopt;
        }
    }
    if ((options.model && options.identityGiven) ||
        (!options.logoDirectory.empty() && !options.directCommand) ||
        (options.wifiModule.detailsGiven && !options.wifiModule.config.fitted)) {
        return std::nullopt;
    }
    if (options.links.none()) {
        options.links.com = 1;
    }
    return options;
}

// What points Korrin at the served links.
struct Directions {
    std::vector<std::string> variables;   // "KORRIN_COM1=/dev/pts/4"
    std::optional<std::string> address;   // to enter for Ethernet
    std::vector<std::string> interfaces;  // "ETHERNET1=02:4B:52:00:00:01 10.90.0.2"
    std::vector<std::string> ports;       // where to check communication
};

Directions serveLinks(korrin::vp::VirtualPrinter& printer, const Links& links,
                      const korrin::vp::FakeUsbBus* bus) {
    Directions directions;
    const auto serveTerminal = [&](const std::string& port) {
        directions.variables.push_back("KORRIN_" + port + "=" + printer.serveSerial());
        directions.ports.push_back(port);
    };
    if (links.com) {
        serveTerminal("COM" + std::to_string(*links.com));
    }
    if (links.lpt) {
        serveTerminal("LPT" + std::to_string(*links.lpt));
    }
    if (bus != nullptr) {
        directions.variables.push_back("KORRIN_SYSFS_ROOT=" + bus->sysfsRoot());
        directions.variables.push_back("KORRIN_DEV_ROOT=" + bus->devRoot());
        directions.ports.push_back("USB");
    }
    if (links.tcpAddress) {
        // The endpoint refuses an address outside the loopback network.
        printer.attach(std::make_unique<korrin::vp::TcpEndpoint>(printer, *links.tcpAddress));
        directions.address = *links.tcpAddress;
        directions.ports.push_back("Ethernet with IP " + *links.tcpAddress);
    }
    return directions;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : std::string(separator)) + part;
    }
    return text;
}

// The Ethernet interfaces and their ports; declared after the printer, so they go first.
struct EthernetLink {
    std::unique_ptr<korrin::vp::EthernetInterfaceDevice> device;
    std::unique_ptr<korrin::vp::UdpEndpoint> udp;  // after the device: it calls the device
    std::unique_ptr<korrin::vp::FirmwareEndpoint> firmware;
};

// An address's bytes, first octet first, and back.
korrin::Ipv4Bytes addressBytes(in_addr address) {
    korrin::Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &address.s_addr, bytes.size());
    return bytes;
}

std::string addressText(const korrin::Ipv4Bytes& address) {
    in_addr socketAddress{};
    std::memcpy(&socketAddress.s_addr, address.data(), address.size());
    return korrin::NetworkCard{"", socketAddress}.addressText();
}

std::string macText(const korrin::MacAddress& mac) {
    char text[sizeof "02:4B:52:00:00:01"];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

// Serves the interfaces in the calling thread's namespace and adds their directions.
EthernetLink serveEthernet(korrin::vp::VirtualPrinter& printer, int count,
                           const EthernetOptions& options, const std::chrono::milliseconds delay,
                           Directions& directions) {
    // Sockets on every card: never on the machine's own network.
    if (!korrin::vp::inNamedNetworkNamespace()) {
        throw std::runtime_error(
            "--ethernet runs only inside a network namespace made by ip netns "
            "(try: scripts/korrin demo --ethernet)");
    }
    const korrin::NetworkCardList list = korrin::listNetworkCards();
    if (list.cards.empty()) {
        throw std::runtime_error("no network card is up in this namespace" +
                                 (list.problem.empty() ? "" : ": " + list.problem));
    }
    EthernetLink link;
    link.device = std::make_unique<korrin::vp::EthernetInterfaceDevice>(
        korrin::vp::numberedInterfaces(static_cast<std::size_t>(count), options.protocol,
                                       addressBytes(list.cards.front().address), kEthernetNetmask));
    link.device->setConfig(options.config);
    link.udp = std::make_unique<korrin::vp::UdpEndpoint>(link.device->responder(), delay);
    link.firmware = std::make_unique<korrin::vp::FirmwareEndpoint>(kEveryAddress);
    link.firmware->setBehaviour(options.firmware);
    printer.attach(std::make_unique<korrin::vp::TcpEndpoint>(printer, kEveryAddress));
    int number = 1;
    for (const korrin::vp::EthernetInterface& interface : link.device->state()) {
        directions.interfaces.push_back("ETHERNET" + std::to_string(number++) + "=" +
                                        macText(interface.mac) + " " +
                                        addressText(interface.addresses.ipAddress));
    }
    directions.ports.push_back("Ethernet (Search in the Ethernet window)");
    return link;
}

void printDirections(const Directions& directions) {
    for (const std::string& variable : directions.variables) {
        std::cout << variable << '\n';
    }
    if (directions.address) {
        std::cout << "IP=" << *directions.address << '\n';
    }
    for (const std::string& interface : directions.interfaces) {
        std::cout << interface << '\n';
    }
    std::cout << std::flush;
    // End of file tells a script that reads the directions that the printer is ready.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::cerr << "cannot close the standard output\n";
    }
    std::vector<std::string> command = directions.variables;
    command.emplace_back("korrin");
    std::cerr << "Virtual printer ready. Start Korrin with:\n  " << joined(command, " ")
              << "\nand check communication on " << joined(directions.ports, ", ")
              << ". Ctrl+C stops.\n";
}

// Ctrl+C and kill: blocked in every thread and awaited by the main one, so that whichever thread
// the signal reaches, the printer stops in order and the fake device tree is removed.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// What the printer tells of its features as they act, a line each.
void showOnStandardError(const std::string& line) {
    std::cerr << line << std::endl;
}

// The block kept in the module's file; nullopt when there is no such file. Throws when the file
// is there but holds no block.
std::optional<korrin::ModuleSettingsBlock> keptBlock(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    korrin::ModuleSettingsBlock block{};
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (file.gcount() != static_cast<std::streamsize>(block.size()) || file.peek() != EOF) {
        throw std::runtime_error(path + " does not hold the module's 1013-byte block");
    }
    return block;
}

void fitWiFiModule(korrin::vp::WiFiModuleDevice& device, const WiFiModuleOptions& options) {
    korrin::vp::WiFiModuleConfig module = options.config;
    module.announce = showOnStandardError;
    if (!options.blockFile.empty()) {
        module.stored = [path = options.blockFile](const korrin::ModuleSettingsBlock& block) {
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(block.data()),
                       static_cast<std::streamsize>(block.size()));
        };
    }
    device.setConfig(module);
    if (const auto block =
            options.blockFile.empty() ? std::nullopt : keptBlock(options.blockFile)) {
        korrin::vp::WiFiModuleState state = device.state();
        state.block = *block;
        device.setState(state);
    }
}

int serve(const Options& options, const sigset_t& stop) {
    // Over USB the fake bus owns the printer; the other links are served by that same printer.
    std::optional<korrin::vp::FakeUsbBus> bus;
    std::optional<korrin::vp::VirtualPrinter> standalone;
    korrin::vp::VirtualPrinter& printer =
        options.links.usb ? bus.emplace().plug(0, kUsbIds, options.config).printer()
                          : standalone.emplace(options.config);
    korrin::vp::CaptureConfig capture = printer.capture().config();
    capture.announce = showOnStandardError;
    printer.capture().setConfig(capture);
    if (options.model) {
        korrin::vp::imitateModel(printer, *options.model);
        korrin::vp::RecordsConfig records = printer.settingsRecords().config();
        records.announceWrite = [](const std::string& name) {
            std::cerr << "settings write: " << name << std::endl;
        };
        printer.settingsRecords().setConfig(records);
    }
    if (options.directCommand) {
        if (!options.logoDirectory.empty()) {
            std::filesystem::create_directories(options.logoDirectory);
        }
        printer.directCommands().setConfig({true, showOnStandardError, options.logoDirectory});
    }
    if (options.wifiModule.config.fitted) {
        fitWiFiModule(printer.wifiModule(), options.wifiModule);
    }
    Directions directions = serveLinks(printer, options.links, bus ? &*bus : nullptr);
    EthernetLink ethernet;
    if (options.links.ethernetInterfaces > 0) {
        ethernet =
            serveEthernet(printer, options.links.ethernetInterfaces, options.ethernet,
                          std::chrono::milliseconds(options.config.timing.delayMs), directions);
    }
    std::ofstream received;
    if (!options.receivedFile.empty()) {
        received.open(options.receivedFile, std::ios::binary | std::ios::app);
        printer.watchReceived([&received](const korrin::vp::Bytes& bytes) {
            received.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
            received.flush();
        });
    }
    printDirections(directions);
    int signal = 0;
    ::sigwait(&stop, &signal);
    printer.watchReceived({});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    // The masks of the handshake and the firmware header must be Korrin's own.
    if (const auto variable = korrin::invalidMaskSetting()) {
        std::cerr << "korrin-virtual-printer: "
                  << korrin::withArguments(korrin::kInvalidMaskSetting.source, {*variable}) << '\n';
        return 2;
    }
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    // Before any thread starts, so that every thread inherits the mask.
    const sigset_t stop = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        return serve(*options, stop);
    } catch (const std::exception& error) {
        std::cerr << "korrin-virtual-printer: " << error.what() << '\n';
        return 1;
    }
}
