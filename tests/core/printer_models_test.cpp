// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The model table: one row per model, markers in the order the model reply is searched, and rows
// whose facts fit the record layouts, the capture commands and the identity query.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "connection/printer_queries.h"
#include "models/model_identity.h"
#include "models/printer_models.h"
#include "settings/capture/capture_protocol.h"
#include "settings/records/record_layouts.h"

namespace korrin {
namespace {

std::string nameOf(const PrinterModel& model) {
    return std::string(model.name);
}

bool hasVariantKey(std::span<const WriteVariant> variants, int key) {
    return std::any_of(variants.begin(), variants.end(),
                       [key](const WriteVariant& variant) { return variant.key == key; });
}

TEST(ModelTable, EveryModelCodeHasExactlyOneRow) {
    const ModelCode codes[] = {ModelCode::K70,  ModelCode::Generic, ModelCode::K520,
                               ModelCode::K310, ModelCode::QR880,   ModelCode::PX207};
    EXPECT_EQ(kPrinterModels.size(), std::size(codes));
    for (const ModelCode code : codes) {
        const auto rows =
            std::count_if(kPrinterModels.begin(), kPrinterModels.end(),
                          [code](const PrinterModel& row) { return row.code == code; });
        EXPECT_EQ(rows, 1) << static_cast<int>(code);
        EXPECT_EQ(printerModel(code).code, code);
    }
}

// The model reply is searched for K70, K520, K310, QR880HAN, QR880EB and PX207 in this order; the
// identity query looks for the same PX207 marker.
TEST(ModelTable, MarkersAreTriedInTheDocumentedOrder) {
    std::vector<std::string_view> markers;
    for (const PrinterModel& row : kPrinterModels) {
        for (const IdentityMarker& marker : row.markers) {
            if (!marker.text.empty()) {
                markers.push_back(marker.text);
            }
        }
    }
    const std::vector<std::string_view> expected{"K70",      "K520",    "K310",
                                                 "QR880HAN", "QR880EB", "PX207"};
    EXPECT_EQ(markers, expected);
}

// Only the PX207 answers the identity query with result 5, which makes Check Communication ask
// its emulation.
TEST(ModelTable, OnlyThePx207IsIdentifiedForTheEmulationCheck) {
    for (const PrinterModel& row : kPrinterModels) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.checksEmulation, row.code == ModelCode::PX207);
        EXPECT_EQ(identityResultFor(row.sample.modelReply),
                  row.checksEmulation ? kIdentityPx207 : kIdentityOtherModel);
    }
}

TEST(ModelTable, EverySamplePrinterNamesItsOwnModel) {
    for (const PrinterModel& row : kPrinterModels) {
        const ModelIdentity identity = IdentifyModel(row.sample.modelReply);
        EXPECT_EQ(identity.model, row.code) << row.sample.modelReply;
        EXPECT_NE(identity.firmwareVersion, kUnknownFirmwareVersion) << row.sample.modelReply;
    }
}

TEST(ModelTable, RowsFitTheRecordLayoutsAndTheCaptureCommands) {
    for (const PrinterModel& row : kPrinterModels) {
        SCOPED_TRACE(nameOf(row));
        const RecordSet& records = row.records;
        // Every read asks for the PRINTER record; the serial values and the OPTION2 options each
        // travel in exactly one place.
        EXPECT_TRUE(records.has(Record::Printer));
        EXPECT_NE(records.has(Record::Serial), records.has(Record::ExtendedBlock));
        EXPECT_NE(records.has(Record::Option2), records.has(Record::ExtendedBlock));
        EXPECT_FALSE(records.has(Record::Ethernet));  // read on every model, after the others
        if (row.extendedBlockItems) {
            EXPECT_TRUE(records.has(Record::ExtendedBlock));
        }

        EXPECT_TRUE(hasVariantKey(kPrinterVariants, row.sample.printerReplyLength));
        if (row.sample.option2ReplyLength) {
            EXPECT_TRUE(records.has(Record::Option2));
            EXPECT_TRUE(hasVariantKey(kOption2Variants,
                                      *row.sample.option2ReplyLength - kOption2BaseReplyLength));
        }

        const CaptureFormat& format = captureFormatOf(row.code);
        EXPECT_EQ(format.stopCommand.back(), row.capture.stopMode);
        EXPECT_GE(row.capture.lengthSize, 1u);
        EXPECT_LE(row.capture.lengthSize, sizeof(std::uint32_t));
    }
}

}  // namespace
}  // namespace korrin
