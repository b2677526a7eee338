// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <string>
#include <string_view>

#include "models/model_code.h"

namespace korrin {

// The version of a model reply that names none.
inline constexpr std::string_view kUnknownFirmwareVersion = "1.??";

struct ModelIdentity {
    ModelCode model = ModelCode::Generic;
    std::string firmwareVersion{kUnknownFirmwareVersion};
};

// The model and firmware version that a reply to GS "I" "D" names. The reply counts up to its
// first NUL; every search is a case-sensitive substring search.
ModelIdentity IdentifyModel(std::string_view reply);
ModelCode modelCodeOf(std::string_view reply);
// "d.dd" from the first "V" followed by three digits, else "1.??".
std::string FirmwareVersion(std::string_view reply);

// The rules of the markers that name a model only from some firmware on: the model, or Generic
// for older firmware.
ModelCode qr880HanModel(std::string_view reply);
ModelCode qr880EbModel(std::string_view reply);

}  // namespace korrin
