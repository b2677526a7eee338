// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "models/printer_models.h"

#include <algorithm>

namespace korrin {

static_assert(kPrinterModels.back().code == ModelCode::Generic,
              "Generic names the replies that no marker names");

const PrinterModel& printerModel(ModelCode code) {
    const auto found =
        std::find_if(kPrinterModels.begin(), kPrinterModels.end(),
                     [code](const PrinterModel& model) { return model.code == code; });
    return found != kPrinterModels.end() ? *found : kPrinterModels.back();
}

const PrinterModel* printerModelNamed(std::string_view name) {
    const auto found =
        std::find_if(kPrinterModels.begin(), kPrinterModels.end(),
                     [name](const PrinterModel& model) { return model.name == name; });
    return found != kPrinterModels.end() ? &*found : nullptr;
}

}  // namespace korrin
