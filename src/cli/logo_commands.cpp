// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/confirm.h"
#include "cli/direct_printer.h"
#include "cli/png_file.h"
#include "cli/progress.h"
#include "cli/texts.h"
#include "settings/direct/direct_command_names.h"
#include "settings/logo/logo_download.h"
#include "settings/logo/nv_bitmap.h"

namespace korrin::cli {
namespace {

// A bitmap file as the NV logo page reads it; BadInput with the page's message otherwise.
logo::BitmapImage readLogo(const std::string& path) {
    logo::BitmapResult<logo::BitmapImage> read = logo::readLogoFile(path);
    if (!read) {
        const TranslatableText message = logo::refusalText(read.error().refusal);
        failBadInput(path + ": " +
                         withArguments(windowText(message.context, message.source),
                                       {std::to_string(logo::kMaxImageSide),
                                        std::to_string(logo::kRasterCapacity)}),
                     logo::describe(read.error()));
    }
    return std::move(read.value());
}

Json sizeOf(int width, int height) {
    return {{"width", width}, {"height", height}};
}

void addConvertCommand(CLI::App& group, CommandContext& context) {
    CLI::App& convert = *group.add_subcommand(
        "convert", "Convert a bitmap as the NV logo page does and tell its size in dots");
    convert.footer(
        "No printer is needed. The preview shows the dots as the printer will print them, one "
        "pixel a dot.\n"
        "Examples:\n"
        "  korrin-cli logo convert shop.bmp\n"
        "  korrin-cli logo convert shop.bmp --preview shop-dots.png --json");
    auto bitmap = std::make_shared<std::string>();
    auto preview = std::make_shared<std::string>();
    convert.add_option("bitmap", *bitmap, "The bitmap (BMP) file")->required();
    convert.add_option("--preview", *preview, "Write the dots as a PNG file here");
    context.output.addTo(convert);
    whenChosen(convert, context, [&context, bitmap, preview] {
        const logo::BitmapImage image = readLogo(*bitmap);
        const logo::LogoRaster dots = logo::CNVBitmap().convert(image);
        Json result{{"file", *bitmap},
                    {"pixels", sizeOf(image.width(), image.height())},
                    {"dots", sizeOf(dots.paddedWidth, dots.paddedHeight)}};
        if (!preview->empty()) {
            if (const std::optional<std::string> failure = writeDotsPng(*preview, dots)) {
                failBadInput(
                    withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "Cannot write %1.")),
                                  {*preview}),
                    *failure);
            }
            result["preview"] = *preview;
        }
        context.output.print(result);
        return ExitStatus::Done;
    });
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Before anything is sent: the logos must fit the logo memory together.
void refuseIfOverflowing(const std::vector<std::string>& files,
                         const std::vector<logo::LogoRaster>& logos) {
    const auto overflow = logo::logoMemoryOverflow(logos);
    if (!overflow) {
        return;
    }
    std::string names;
    for (const std::size_t number : overflow->logos) {
        names += (names.empty() ? "" : ", ") + fileName(files[number - 1]);
    }
    const TranslatableText message = logo::logoMemoryOverflowText();
    failBadInput(withArguments(
        windowText(message.context, message.source),
        {std::to_string(overflow->needed), std::to_string(logo::kRasterCapacity), names}));
}

// Stores the logos as the NV logo page's Download does: one converter for them all, in the order
// given, over one connection, the bar moving as the bytes go out.
Json storeLogos(const Target& target, const std::vector<std::string>& files,
                const std::vector<logo::LogoRaster>& logos) {
    const PrinterSession session = connectToDirectPrinter(target);
    const std::unique_ptr<Link> link = makeLink(session);
    direct::SendResult result;
    {
        ProgressBar bar(text(QT_TRANSLATE_NOOP("korrin::cli", "Storing logos")));
        result = logo::downloadLogos(*link, logos, [&bar](std::size_t written, std::size_t total) {
            bar.show(written, total);
        });
    }
    failUnlessSent(
        result, QT_TRANSLATE_NOOP("korrin::CXprtSetting", "The printer did not take the logos."));
    Json stored = Json::array();
    for (std::size_t at = 0; at < logos.size(); ++at) {
        stored.push_back({{"logo", at + 1},
                          {"file", fileName(files[at])},
                          {"dots", std::to_string(logos[at].paddedWidth) + " x " +
                                       std::to_string(logos[at].paddedHeight)}});
    }
    return {{"stored", stored}};
}

void addDownloadCommand(CLI::App& group, CommandContext& context) {
    CLI::App& download = *group.add_subcommand(
        "download", "Store up to six logos in the printer, logo N being the N-th file");
    download.footer(
        "Every stored logo is replaced. A bar on standard error shows the progress when it is a "
        "terminal.\n"
        "Examples:\n"
        "  korrin-cli logo download shop.bmp --port COM1\n"
        "  korrin-cli logo download shop.bmp sale.bmp --ip 192.168.0.50 --ip 192.168.0.51");
    auto files = std::make_shared<std::vector<std::string>>();
    download.add_option("bitmaps", *files, "The bitmap (BMP) files, in logo order")->required();
    context.printer.addTo(download, PrinterOptions::Reach::Fleet);
    context.output.addTo(download);
    whenChosen(download, context, [&context, files] {
        if (files->size() > static_cast<std::size_t>(direct::kNvLogoCount)) {
            failBadInput(withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli", "A printer stores at most %1 logos.")),
                {std::to_string(direct::kNvLogoCount)}));
        }
        logo::CNVBitmap converter;
        std::vector<logo::LogoRaster> logos;
        for (const std::string& file : *files) {
            logos.push_back(converter.convert(readLogo(file)));
        }
        refuseIfOverflowing(*files, logos);
        return runOnEach(
            context.printer.targets(),
            [&](const Target& target) { return storeLogos(target, *files, logos); },
            context.output);
    });
}

// The print modes as the direct settings name them. CLI11 checks them, in any letter case as the
// direct settings take them, so that the completion offers them and a mistyped one is refused
// before a printer is reached.
std::vector<std::string> logoPrintModes() {
    std::vector<std::string> modes;
    for (const direct::NamedValue& mode : direct::kNvLogoModes) {
        modes.push_back(direct::valueToken(mode.name));
    }
    return modes;
}

void addPrintCommand(CLI::App& group, CommandContext& context) {
    CLI::App& print = *group.add_subcommand("print", "Print a stored logo");
    print.footer(
        "Examples:\n"
        "  korrin-cli logo print 1 --port COM1\n"
        "  korrin-cli logo print 2 --mode quadruple --usb");
    auto written =
        std::make_shared<WrittenSetting>(WrittenSetting{"print-nv-logo", {"", "normal"}});
    print.add_option("logo", written->values[0], "The logo's number, 1-6")->required();
    print.add_option("--mode", written->values[1], "How to print it (default normal)")
        ->check(CLI::IsMember(logoPrintModes(), CLI::ignore_case));
    context.printer.addTo(print, PrinterOptions::Reach::Fleet);
    context.output.addTo(print);
    whenChosen(print, context, [&context, written] { return sendToEach({*written}, context); });
}

// The printers' names, for a question about them.
void addDeleteAllCommand(CLI::App& group, CommandContext& context) {
    CLI::App& deleteAll = *group.add_subcommand("delete-all", "Delete every stored logo");
    deleteAll.footer(
        "It asks first on a terminal; without one it needs --yes.\n"
        "Examples:\n"
        "  korrin-cli logo delete-all --port COM1\n"
        "  korrin-cli logo delete-all --ip 192.168.0.50 --yes");
    const auto yes = std::make_shared<bool>(false);
    addYesOption(deleteAll, *yes);
    context.printer.addTo(deleteAll, PrinterOptions::Reach::Fleet);
    context.output.addTo(deleteAll);
    whenChosen(deleteAll, context, [&context, yes] {
        return sendToEach({{"delete-all-nv-logos", {}}}, context, *yes);
    });
}

}  // namespace

void addLogoCommands(CLI::App& program, CommandContext& context) {
    CLI::App& logo = *program.add_subcommand(
        "logo", "NV logos of direct-command printers, as their NV logo page handles them");
    logo.require_subcommand(1);
    addConvertCommand(logo, context);
    addDownloadCommand(logo, context);
    addPrintCommand(logo, context);
    addDeleteAllCommand(logo, context);
}

}  // namespace korrin::cli
