// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korrin {

// The device file behind a port name: "COMn" (1..49) and "LPTn" (1..3). KORRIN_COMn and
// KORRIN_LPTn override the fixed mapping; a serial port given as a path under /dev/ is that file;
// nullopt for a name that is no such port.
std::optional<std::string> serialDeviceFor(std::string_view portText);
std::optional<std::string> parallelDeviceFor(std::string_view portText);

}  // namespace korrin
