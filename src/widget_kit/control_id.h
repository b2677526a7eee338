// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <utility>

namespace korrin {

// A new control of type Control whose object name is its control id, as every window names its
// controls ("1001", ...); arguments go to its constructor.
template <typename Control, typename... Arguments>
Control* withId(const char* id, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)...);
    control->setObjectName(QString::fromLatin1(id));
    return control;
}

}  // namespace korrin
