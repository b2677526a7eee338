// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The identity replies: the link's identity query and the model reply of the settings read.
#include <cctype>
#include <string_view>

#include "connection/printer_queries.h"
#include "fuzz_support.h"
#include "models/model_identity.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

bool isVersion(std::string_view version) {
    const auto digit = [&](std::size_t at) {
        return std::isdigit(static_cast<unsigned char>(version[at])) != 0;
    };
    return version == kUnknownFirmwareVersion ||
           (version.size() == 4 && digit(0) && version[1] == '.' && digit(2) && digit(3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const int identity = identityResultFor(reply);
    require(identity == kIdentityOtherModel || identity == kIdentityDirectCommandModel ||
                identity == kIdentityPx207,
            "the identity query gives one of its three results");
    const ModelIdentity model = IdentifyModel(reply);
    const int code = static_cast<int>(model.model);
    require(code >= static_cast<int>(ModelCode::K70) && code <= static_cast<int>(ModelCode::PX207),
            "the model reply names a known model");
    require(isVersion(model.firmwareVersion), "the version is d.dd or 1.??");
    require(isVersion(FirmwareVersion(reply)), "the version is d.dd or 1.??");
    return 0;
}
