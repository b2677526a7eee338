// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Print data capture, as the settings window's capture page runs it: each step checks
// communication, opens the link, does its part and closes it again, so that the application
// being captured reaches the printer between the steps.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/session.h"
#include "cli/texts.h"
#include "connection/check_texts.h"
#include "settings/capture/capture_files.h"
#include "settings/capture/capture_texts.h"

namespace korrin::cli {
namespace {

// The file dialog's default suffix: a name without one is saved as ".prn".
constexpr const char* kTextFileSuffix = ".prn";

// The session of a printer whose settings window has the capture page, over a link that takes
// the capture commands.
PrinterSession captureSession(const Target& target) {
    if (captureReachOf(target.kind) == CaptureReach::NothingSent) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "Print data capture works over a serial port or USB only.")));
    }
    PrinterSession session = connectTo(target);
    if (session.family != PrinterFamily::CommandString) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "This printer's settings window has no print data capture.")));
    }
    return session;
}

void failWhenNotOpened(const CaptureResult& result, ConnectionKind kind) {
    if (result.outcome == CaptureOutcome::OpenFailed) {
        failOnPrinter(windowText(linkOpenFailureSource(kind)), result.cause);
    }
}

Json enableCapture(const Target& target) {
    const PrinterSession session = captureSession(target);
    failWhenNotOpened(EnableCapture(*makeLink(session)), session.kind);
    return {{"capture", "started"}};
}

// The page shows the step only where the model's capture format calls for it.
Json checkEnd(const Target& target) {
    const PrinterSession session = captureSession(target);
    if (!captureFormatOf(session.model).checksEnd) {
        failBadInput(
            text(QT_TRANSLATE_NOOP("korrin::cli", "This model's capture has no Check End step.")));
    }
    failWhenNotOpened(CheckEnd(*makeLink(session)), session.kind);
    return {{"capture", "end marker sent"}};
}

// Today's proposal of the page, or the name given with ".prn" added when it has no suffix.
std::string textFilePath(const std::string& given) {
    if (given.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return captureFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    return std::filesystem::path(given).has_extension() ? given : given + kTextFileSuffix;
}

Json saveReceived(const CaptureResult& result, const std::string& chosenPath) {
    const CaptureSaveResult saved = saveCapture(chosenPath, result.data);
    if (const TranslatableText* failure = captureSaveFailureText(saved.outcome)) {
        failBadInput(windowText(*failure), saved.cause);
    }
    const CaptureFilePaths paths = captureFilePaths(chosenPath);
    return {{"length", result.data.size()},
            {"truncated", result.outcome == CaptureOutcome::CapacityReached},
            {"text_file", paths.text},
            {"binary_file", paths.binary}};
}

Json stopAndReceive(const Target& target, const std::string& textPath) {
    const PrinterSession session = captureSession(target);
    ProgressBar bar(text(QT_TRANSLATE_NOOP("korrin::cli", "Receiving")));
    const CaptureResult result = DisableCaptureAndReceive(
        *makeLink(session), session.model,
        {{}, [&bar](int percent) { bar.show(static_cast<std::size_t>(percent), 100); }});
    failWhenNotOpened(result, session.kind);
    if (result.outcome == CaptureOutcome::CommandSent) {
        return {{"capture", "stopped"},
                {"note", text(QT_TRANSLATE_NOOP("korrin::cli",
                                                "A serial link carries no captured data back; "
                                                "nothing was saved."))}};
    }
    const CaptureOutcomeText* message = captureOutcomeText(result.outcome);
    if (message != nullptr && message->failed) {
        failOnPrinter(windowText(message->text));
    }
    Json saved = saveReceived(result, textPath);
    if (message != nullptr) {
        saved["result"] = windowText(message->text);
    }
    return saved;
}

}  // namespace

void addCaptureCommands(CLI::App& program, CommandContext& context) {
    CLI::App& capture = *program.add_subcommand(
        "capture", "Print data capture: record what an application prints and save it");
    capture.require_subcommand(1);
    capture.footer(
        "Run the steps as the settings window's Capture Data page does:\n"
        "  korrin-cli capture start --usb\n"
        "  (print from the application)\n"
        "  korrin-cli capture stop --usb --output receipt.prn\n"
        "The captured data comes back over USB only; over a serial port the commands go out "
        "but nothing is received.\n"
        "The printer captures from 'capture start' until 'capture stop' ends it: an abandoned "
        "capture is ended by 'capture stop'. Ctrl-C leaves no step half done, each being one "
        "short exchange; during 'capture stop' it comes after the printer stopped capturing, "
        "drops what was still coming and saves nothing.");

    CLI::App& start = *capture.add_subcommand("start", "1. Enable Capture");
    start.footer(
        "Examples:\n"
        "  korrin-cli capture start --usb\n"
        "  korrin-cli capture start --port COM1 --baud 115200");
    CLI::App& checkEndStep = *capture.add_subcommand(
        "check-end", "Check End: print \"End Check OK\" and cut (models whose page offers it)");
    checkEndStep.footer("Examples:\n  korrin-cli capture check-end --usb");
    auto* stop = capture.add_subcommand(
        "stop", "Disable Capture & Receive, then Save: the .prn text file and the .bin beside it");
    stop->footer(
        "Examples:\n"
        "  korrin-cli capture stop --usb\n"
        "      saves DataCapture_YYMMDD.prn and DataCapture_YYMMDD.bin here\n"
        "  korrin-cli capture stop --usb --output /tmp/receipt.prn --json\n"
        "A capture cut at the 262144 bytes a capture holds is saved as far as it came, and the "
        "result says so (\"truncated\": true).");
    const auto output = std::make_shared<std::string>();
    stop->add_option("--output", *output,
                     "The .prn file to save (\".prn\" added when the name has no suffix; "
                     "default DataCapture_YYMMDD.prn); the raw bytes go to the same name with "
                     "\".bin\" (a name ending in \".bin\" takes the raw bytes, and the text goes "
                     "beside it as \".prn\")");

    for (CLI::App* step : {&start, &checkEndStep, stop}) {
        context.printer.addTo(*step, PrinterOptions::Reach::OnePrinter);
        context.output.addTo(*step);
    }
    const std::pair<CLI::App*, std::function<Json(const Target&)>> jobs[] = {
        {&start, enableCapture},
        {&checkEndStep, checkEnd},
        {stop,
         [output](const Target& target) { return stopAndReceive(target, textFilePath(*output)); }},
    };
    // No structured binding: clang before 16 cannot capture one.
    for (const auto& entry : jobs) {
        CLI::App* const step = entry.first;
        const auto& job = entry.second;
        whenChosen(*step, context, [&context, job] {
            context.output.print(job(context.printer.onlyTarget()));
            return ExitStatus::Done;
        });
    }
}

}  // namespace korrin::cli
