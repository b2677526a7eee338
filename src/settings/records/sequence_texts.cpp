// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/records/sequence_texts.h"

#include "connection/check_texts.h"
#include "connection/subnet_mask.h"

namespace korrin {

TranslatableText sequenceFailureText(SequenceOutcome outcome, ConnectionKind kind) {
    switch (outcome) {
        case SequenceOutcome::OpenFailed:
            return linkOpenFailureSource(kind);
        case SequenceOutcome::InvalidEthernetAddress:
            return {
                "korrin::CPrinterSetting",
                QT_TRANSLATE_NOOP("korrin::CPrinterSetting", "The Ethernet address is not valid.")};
        case SequenceOutcome::InvalidSubnetMask:
            return kSubnetMaskRefusal;
        case SequenceOutcome::MalformedReply:
            return {"korrin::CPrinterSetting",
                    QT_TRANSLATE_NOOP("korrin::CPrinterSetting",
                                      "The printer sent a reply that Korrin cannot read.")};
        case SequenceOutcome::WriteFailed:
            return {"korrin::CPrinterSetting",
                    QT_TRANSLATE_NOOP("korrin::CPrinterSetting",
                                      "The printer did not take the settings: the link failed.")};
        case SequenceOutcome::NoReply:
        case SequenceOutcome::Completed:
            break;
    }
    return {"korrin::CPrinterSetting",
            QT_TRANSLATE_NOOP("korrin::CPrinterSetting", "The printer does not answer.")};
}

}  // namespace korrin
