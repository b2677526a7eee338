// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module window's exchanges: Open Port (the print queue check, the identification and
// the switch into settings mode), Get and Save Wi-Fi Information, WPS, the factory reset and
// Close Port, which every command ends with.
#include <array>
#include <csignal>
#include <istream>
#include <memory>

#include "cli/commands.h"
#include "cli/confirm.h"
#include "cli/progress.h"
#include "cli/secret_input.h"
#include "cli/texts.h"
#include "cli/wifi_profile.h"
#include "wifi_module/wifi_module_link.h"

namespace korrin::cli {
namespace {

// What the wifi commands were given besides the printer: the profile and the secrets of
// `wifi set`, the confirmation of `wifi reset`.
struct WiFiRequest {
    std::string profilePath;
    SecretSource secrets;
    bool yes = false;
};

// The window's port list: USB or a COM port, with the module's serial lists.
Target modulePort(const CommandContext& context) {
    Target target = context.printer.onlyTarget();
    if (target.kind != ConnectionKind::Serial && target.kind != ConnectionKind::Usb) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "The Wi-Fi module is reached over a serial port or USB only.")));
    }
    const SerialLine& line = context.printer.serialLine();
    if (target.kind == ConnectionKind::Serial && line.dataBits == 7 && line.parity == "none") {
        failBadInput(kSevenBitsWithoutParityRefusal);
    }
    return target;
}

// The signal that asked the program to end while a module was held in settings mode; 0 for none.
// The handler only records it (all a handler may safely do): the command notices it between the
// polls of its exchanges, each a fraction of a second, and ends after the module has left.
volatile std::sig_atomic_t endingSignal = 0;

extern "C" void recordEndingSignal(int signal) {
    endingSignal = signal;
}

// While it lives, Ctrl-C (SIGINT) and SIGTERM are recorded instead of ending the program at once.
class EndingSignalsDeferred {
public:
    EndingSignalsDeferred() {
        struct sigaction action {};
        action.sa_handler = recordEndingSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &action, &previous_[i]);
        }
    }
    ~EndingSignalsDeferred() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

    // Ends the command when a signal came, with the status a shell gives a program the signal
    // ended (128 + its number).
    static void endIfSignalled() {
        const int signal = endingSignal;
        if (signal != 0) {
            throw CliError(static_cast<ExitStatus>(128 + signal),
                           withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "Stopped by %1.")),
                                         {signal == SIGINT ? "SIGINT" : "SIGTERM"}));
        }
    }

private:
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
    std::array<struct sigaction, kSignals.size()> previous_{};
};

// Takes the module out of settings mode and closes the port, however the command ends.
struct LeaveSettingsMode {
    void operator()(Link* link) const {
        static_cast<void>(closeModulePort(*link));
        delete link;
    }
};

// The open port with the module in settings mode. A command that went through ends with close(),
// which fails it when the module was not told to leave settings mode; a command that failed
// closes the port as it goes, its own failure being the one reported.
class ModulePort {
public:
    ModulePort(const Target& target, WiFiModuleProgramState& state) {
        const SpoolerAnswer answer = askSpoolerAboutPort(target.settings.portText);
        if (answer.occupiedBy) {
            const std::string names[] = {answer.occupiedBy->portName,
                                         answer.occupiedBy->printerName};
            failOnPrinter(windowText(wifi_text::kPortOccupied, names));
        }
        ModulePortOpening opening = openModulePort(target.kind, target.settings);
        link_.reset(opening.link.release());
        EndingSignalsDeferred::endIfSignalled();
        state.extendedBandChoice = opening.namesPx207;
        failUnlessOpened(opening, target.kind);
        state.connectionKind = target.kind;
        state.moduleAnswered = true;
    }
    ModulePort(const ModulePort&) = delete;
    ModulePort& operator=(const ModulePort&) = delete;

    WiFiModuleLink module() { return WiFiModuleLink(*link_); }
    // Why the link's last operation failed.
    std::string cause() const { return link_->lastError(); }

    void close() {
        const std::unique_ptr<Link> link(link_.release());
        if (closeModulePort(*link) != WriteStatus::Sent) {
            failOnPrinter(windowText(wifi_text::kLeaveNotSent), link->lastError());
        }
        EndingSignalsDeferred::endIfSignalled();
    }

    // A frame of the module's that did not go out fails the command with message.
    void failUnlessSent(WriteStatus sent, const TranslatableText& message) const {
        if (sent != WriteStatus::Sent) {
            failOnPrinter(windowText(message), cause());
        }
    }

private:
    static void failUnlessOpened(const ModulePortOpening& opening, ConnectionKind kind) {
        if (const auto failure = portOpeningFailureText(opening.outcome, kind)) {
            failOnPrinter(windowText(*failure), failureDetail(opening));
        }
    }

    // Why the port would not open, or what the module said instead of entering settings mode.
    static std::string failureDetail(const ModulePortOpening& opening) {
        switch (opening.outcome) {
            case ModulePortOutcome::OpenFailed:
                return opening.cause;
            case ModulePortOutcome::SettingsModeFailed:
                return opening.cause.empty() ? opening.entered.banner : opening.cause;
            case ModulePortOutcome::NoUsbPrinter:
            case ModulePortOutcome::Opened:
                break;
        }
        return {};
    }

    // Declared first: signals are deferred from before the module is asked until it has left.
    EndingSignalsDeferred signals_;
    std::unique_ptr<Link, LeaveSettingsMode> link_;
};

// The exchanges report progress between their polls: where a signal is noticed.
ModuleProgress barProgress(ProgressBar& bar) {
    return [&bar](int position) {
        bar.show(static_cast<std::size_t>(position), 100);
        EndingSignalsDeferred::endIfSignalled();
    };
}

// A request that did not go out has the link's reason; a reply that failed has none.
std::string causeOf(BlockExchangeOutcome outcome, const ModulePort& port) {
    return outcome == BlockExchangeOutcome::SendFailed ? port.cause() : std::string();
}

// Get Wi-Fi Information into the working block.
void readBlock(ModulePort& port, WiFiModuleProgramState& state) {
    ProgressBar bar(text(QT_TRANSLATE_NOOP("korrin::cli", "Reading")));
    ModuleSettingsBlock block = state.workingBlock;
    const BlockExchangeOutcome outcome = port.module().ReadSettingsBlock(block, barProgress(bar));
    if (const auto failure = readFailureText(outcome)) {
        failOnPrinter(windowText(*failure), causeOf(outcome, port));
    }
    state.workingBlock = block;
}

// Save Wi-Fi Information: the window's checks, then the block; the module's answer becomes the
// working block.
void writeBlock(ModulePort& port, WiFiModuleProgramState& state, const ModuleForm& form) {
    const ModuleSaveContext context{state.moduleLevel, state.extendedBandChoice,
                                    deviceCodePage(koreanInUse()), state.subnetMaskAsRead};
    const SavePreparation save = prepareSave(controlValuesOf(form), context, state.workingBlock);
    if (save.refusal) {
        failBadInput(fieldPrefixOf(*save.refusal) + refusalText(*save.refusal));
    }
    ProgressBar bar(text(QT_TRANSLATE_NOOP("korrin::cli", "Writing")));
    ModuleSettingsBlock block = save.block;
    const BlockExchangeOutcome outcome = port.module().WriteSettingsBlock(block, barProgress(bar));
    if (const auto failure = writeFailureText(outcome)) {
        failOnPrinter(windowText(*failure), causeOf(outcome, port));
    }
    state.workingBlock = block;
}

Json getProfile(const Target& target) {
    WiFiModuleProgramState state;
    ModulePort port(target, state);
    readBlock(port, state);
    port.close();
    const ModuleForm form = formOfBlock(state, deviceCodePage(koreanInUse()));
    return profileOf(form, state);
}

ModuleSecrets secretsOf(const WiFiRequest& request) {
    // A file goes through the bounded reader; standard input is asked for on a terminal.
    if (!request.secrets.path.empty()) {
        return readSecrets(request.secrets.path);
    }
    ModuleSecrets secrets;
    readSecretSource(
        request.secrets,
        text(QT_TRANSLATE_NOOP("korrin::cli", "The secrets as a JSON object, then Ctrl-D: ")),
        [&secrets](std::istream& in, const std::string& source) {
            secrets = readSecrets(in, source);
        });
    return secrets;
}

// The profile and the secrets are read and checked whole before the port opens; what only the
// module's block decides is checked as they are applied.
Json setProfile(const Target& target, const WiFiRequest& request) {
    const Json profile = readProfile(request.profilePath);
    const ModuleSecrets secrets = secretsOf(request);
    checkProfile(profile, secrets);
    WiFiModuleProgramState state;
    ModulePort port(target, state);
    readBlock(port, state);
    const CodePage codePage = deviceCodePage(koreanInUse());
    ModuleForm form = formOfBlock(state, codePage);
    applyProfile(profile, secrets, state, form);
    writeBlock(port, state, form);
    port.close();
    return profileOf(formOfBlock(state, codePage), state);
}

// The window offers WPS as soon as the port is open; the port closes behind the request.
Json requestWps(const Target& target) {
    WiFiModuleProgramState state;
    ModulePort port(target, state);
    port.failUnlessSent(port.module().SendWpsRequest(), wifi_text::kWpsNotSent);
    port.close();
    return {{"wps", "requested"}};
}

// The window offers the reset once the settings have been read. It is asked for before the
// port opens, so a refusal leaves the module alone.
Json resetModule(const Target& target, bool yes) {
    confirmOrRequireYes(
        text(QT_TRANSLATE_NOOP("korrin::cli",
                               "The Wi-Fi module is to be reset to its factory settings.")),
        yes);
    WiFiModuleProgramState state;
    ModulePort port(target, state);
    readBlock(port, state);
    port.failUnlessSent(port.module().SendFactoryReset(), wifi_text::kResetNotSent);
    port.close();
    return {{"reset", "requested"}};
}

std::string portFooter() {
    return "The port is chosen as in the Wi-Fi window: --usb or --port (COM1-COM49 or a device "
           "file), with the serial options; --baud defaults to " +
           std::to_string(kModuleInitialBaudRate) +
           " there. 7 data bits need a parity.\n"
           "Once the module is in settings mode it is told to leave it however the command "
           "ends: after an error, and after Ctrl-C or SIGTERM (exit status 130 or 143).\n";
}

}  // namespace

void addWiFiCommands(CLI::App& program, CommandContext& context) {
    CLI::App& wifi = *program.add_subcommand(
        "wifi", "Wi-Fi (embedded module) printer configuration, as the Wi-Fi module window");
    wifi.require_subcommand(1);
    const auto request = std::make_shared<WiFiRequest>();

    CLI::App& get = *wifi.add_subcommand(
        "get", "Get Wi-Fi Information: the module's settings as a profile, secrets masked");
    get.footer(portFooter() +
               "Fields: version, mac, module_level (read only), ssid, mode, band, country, "
               "country_channel (band, country and channel with module level 3 or more), "
               "channel, security, authentication, wep_key_in_use, wep_key_format, wep_key, "
               "wpa_authentication, wpa_cipher (read only), wpa_key, dhcp, ip, subnet_mask, "
               "gateway, dns, tcp_port, eap_identity, eap_password, ca_certificate_file, "
               "client_certificate_file, private_key_file. Secrets (wep_key, wpa_key, "
               "eap_password) show as asterisks.\n"
               "Examples:\n"
               "  korrin-cli wifi get --usb\n"
               "  korrin-cli wifi get --port COM3 --baud 115200 --json > shop.json");

    CLI::App& set = *wifi.add_subcommand(
        "set", "Save Wi-Fi Information: apply a JSON profile as the window's controls and Save");
    set.add_option("FILE", request->profilePath,
                   "JSON profile as 'wifi get --json' prints it; fields left out keep their "
                   "value, read-only fields and masked secrets are skipped")
        ->required();
    addSecretOptions(set, request->secrets,
                     {"--secrets-file",
                      "JSON object with the secrets to save: wep_key (the key in use), "
                      "wpa_key, eap_password",
                      "--secrets-stdin",
                      "Read that JSON object from standard input (asked for without echo on a "
                      "terminal)"});
    set.footer(portFooter() +
               "Secrets are never taken from the command line or the profile; a secret not "
               "given keeps the module's.\n"
               "Examples:\n"
               "  korrin-cli wifi set shop.json --usb\n"
               "  korrin-cli wifi set shop.json --port COM3 --secrets-file shop-secrets.json\n"
               "  pass show shop-wifi | korrin-cli wifi set shop.json --usb --secrets-stdin\n"
               "      (standard input holds {\"wpa_key\": \"...\"})");

    CLI::App& wps = *wifi.add_subcommand("wps", "WPS: ask the module to start WPS");
    wps.footer(portFooter() + "Examples:\n  korrin-cli wifi wps --usb");
    CLI::App& reset = *wifi.add_subcommand(
        "reset", "Reset (Factory Settings): read the settings, then reset the module");
    addYesOption(reset, request->yes);
    reset.footer(portFooter() +
                 "Asks first on a terminal; without one (a script, a pipe) it needs --yes.\n"
                 "Examples:\n  korrin-cli wifi reset --port COM3\n"
                 "  korrin-cli wifi reset --usb --yes");

    using Job = std::function<Json(const Target&)>;
    const std::pair<CLI::App*, Job> jobs[] = {
        {&get, getProfile},
        {&set, [request](const Target& target) { return setProfile(target, *request); }},
        {&wps, requestWps},
        {&reset, [request](const Target& target) { return resetModule(target, request->yes); }},
    };
    // No structured binding: clang before 16 cannot capture one.
    for (const auto& entry : jobs) {
        CLI::App* const command = entry.first;
        const Job& job = entry.second;
        context.printer.addTo(*command, PrinterOptions::Reach::OnePrinter, kModuleInitialBaudRate);
        context.output.addTo(*command);
        whenChosen(*command, context, [&context, job] {
            context.output.print(job(modulePort(context)));
            return ExitStatus::Done;
        });
    }
}

}  // namespace korrin::cli
