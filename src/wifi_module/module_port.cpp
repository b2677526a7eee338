// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/module_port.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "connection/usb_port.h"
#include "connection/waits.h"
#include "models/printer_models.h"

namespace korrin {
namespace {

struct ModelFound {
    bool linkOpened = false;
    bool directCommand = false;
    bool namesPx207 = false;
};

// The identity query; unless the direct-command model answered, the query once more, whose reply
// tells whether the printer is a PX207. A missing reply names no model.
ModelFound identifyModel(Link& link) {
    const Identification first = link.identify();
    ModelFound found;
    found.linkOpened = first.outcome != IdentityOutcome::OpenFailed;
    if (found.linkOpened) {
        found.directCommand = first.outcome == IdentityOutcome::DirectCommandModel;
        if (!found.directCommand) {
            const Identification again = queryIdentity(link);
            found.namesPx207 =
                again.reply.find(printerModel(ModelCode::PX207).name) != std::string::npos;
        }
    }
    link.Close();
    return found;
}

// The model over USB whenever a USB printer is attached. A printer reached only over a serial
// port would otherwise never open, so without one a chosen COM port is asked instead; a COM port
// that does not open names no model, and its own open reports it. nullopt: USB was chosen and no
// USB printer is attached.
std::optional<ModelFound> identifyModelForPort(ConnectionKind kind,
                                               const ConnectionSettings& settings) {
    const ModelFound overUsb = identifyModel(*makeLink(ConnectionKind::Usb, settings));
    if (overUsb.linkOpened) {
        return overUsb;
    }
    if (kind == ConnectionKind::Usb) {
        return std::nullopt;
    }
    return identifyModel(*makeLink(ConnectionKind::Serial, settings));
}

// The window closes a USB link without the pause of a full Close.
void closeQuickly(Link& link) {
    if (auto* usb = dynamic_cast<CUSBPort*>(&link)) {
        usb->CloseQuick();
    } else {
        link.Close();
    }
}

}  // namespace

SpoolerAnswer askSpoolerAboutPort(std::string_view portText) {
    const std::optional<std::vector<SpoolerQueue>> queues = listSpoolerQueues();
    SpoolerAnswer answer;
    answer.listedNoQueue = !queues || queues->empty();
    if (queues) {
        for (const SpoolerQueue& queue : *queues) {
            if (deviceUriUsesPort(queue.deviceUri, portText)) {
                answer.occupiedBy = OccupiedPort{queue.name, std::string(portText) + ':'};
                break;
            }
        }
    }
    return answer;
}

ModulePortOpening openModulePort(ConnectionKind kind, const ConnectionSettings& settings) {
    ModulePortOpening opening;
    const std::optional<ModelFound> found = identifyModelForPort(kind, settings);
    if (!found) {
        opening.outcome = ModulePortOutcome::NoUsbPrinter;
        return opening;
    }
    DirectCommandPrinter = found->directCommand ? 1 : 0;
    opening.namesPx207 = found->namesPx207;

    std::unique_ptr<Link> link = makeLink(
        kind, settings,
        found->directCommand ? PrinterFamily::DirectCommand : PrinterFamily::CommandString);
    if (link->open() != OpenOutcome::Opened) {
        opening.cause = link->lastError();
        closeQuickly(*link);
        opening.outcome = ModulePortOutcome::OpenFailed;
        return opening;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kModulePortOpenPauseMs));
    opening.entered = WiFiModuleLink(*link).EnterSettingsMode();
    if (opening.entered.outcome != EnterOutcome::Entered) {
        if (opening.entered.outcome == EnterOutcome::SendFailed) {
            opening.cause = link->lastError();
        }
        closeQuickly(*link);
        opening.outcome = ModulePortOutcome::SettingsModeFailed;
        return opening;
    }
    opening.link = std::move(link);
    opening.outcome = ModulePortOutcome::Opened;
    return opening;
}

WriteStatus closeModulePort(Link& link) {
    const WriteStatus left = WiFiModuleLink(link).LeaveSettingsMode();
    closeQuickly(link);
    return left;
}

}  // namespace korrin
