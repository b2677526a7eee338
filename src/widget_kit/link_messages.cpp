// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/link_messages.h"

#include "connection/check_texts.h"
#include "widget_kit/ui_language.h"

namespace korrin {

QString linkOpenFailureText(ConnectionKind kind) {
    return translated(linkOpenFailureSource(kind));
}

}  // namespace korrin
