// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/session.h"

#include "cli/cli_error.h"
#include "cli/texts.h"
#include "connection/check_communication.h"
#include "connection/check_texts.h"

namespace korrin::cli {

PrinterSession connectTo(const Target& target) {
    CheckResult result = checkCommunication(target.kind, target.settings);
    if (result.outcome == CheckOutcome::Passed) {
        result.session.settings = target.settings;
        return result.session;
    }
    const TranslatableText message = checkFailureTexts(result.outcome, target.kind).text;
    failOnPrinter(withArguments(windowText(message.context, message.source),
                                {result.occupiedBy.portName, result.occupiedBy.printerName}),
                  result.cause);
}

}  // namespace korrin::cli
