// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The captured-length reply, in the format of every model.
#include "fuzz_support.h"
#include "models/printer_models.h"
#include "settings/capture/capture_protocol.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input reply = inputOf(data, size);
    for (const PrinterModel& model : kPrinterModels) {
        const CaptureFormat* format = &captureFormatOf(model.code);
        const auto length = decodeCaptureLength(reply, *format);
        require(length.ok() == (reply.size() == format->lengthSize),
                "only a reply of exactly the length size is a length");
        if (length) {
            require(format->lengthSize == 4 || *length < (1u << 24), "three bytes hold 24 bits");
            const std::uint8_t first =
                format->lengthOrder == ByteOrder::BigEndian ? reply.front() : reply.back();
            require((*length >> (8 * (format->lengthSize - 1))) == first,
                    "the most significant byte is where the byte order puts it");
        }
    }
    return 0;
}
