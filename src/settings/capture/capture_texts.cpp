// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/capture/capture_texts.h"

#include <algorithm>
#include <iterator>

namespace korrin {
namespace {

static_assert(kCaptureCapacity == 262144, "the capacity message names the capacity");

constexpr CaptureOutcomeText kOutcomeTexts[] = {
    {CaptureOutcome::LengthTimeout,
     CaptureCaption::Error,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Read Timeout (Data Length)")},
     true},
    {CaptureOutcome::Complete,
     CaptureCaption::DataCapture,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Data capture is complete.")},
     false},
    // The capture is kept and saved as far as it came.
    {CaptureOutcome::CapacityReached,
     CaptureCaption::DataCapture,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture",
                        "Data capture stopped at 262144 bytes, the most a capture holds: the rest "
                        "was not received.")},
     false},
    {CaptureOutcome::NoData,
     CaptureCaption::Error,
     {kCaptureTextContext, QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "No data printed")},
     true},
    {CaptureOutcome::DataTimeout,
     CaptureCaption::Error,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Read Timeout (Received Data)")},
     true},
    {CaptureOutcome::Stalled,
     CaptureCaption::CapitalError,
     {kCaptureTextContext, QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Data capture failed.")},
     true},
};

struct SaveFailureText {
    CaptureSaveOutcome outcome;
    TranslatableText text;
};

constexpr SaveFailureText kSaveFailureTexts[] = {
    {CaptureSaveOutcome::TextFileFailed,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Failed to save PRN file")}},
    {CaptureSaveOutcome::BinaryFileFailed,
     {kCaptureTextContext,
      QT_TRANSLATE_NOOP("korrin::CPrinterTabCapture", "Failed to save binary file")}},
};

}  // namespace

const CaptureOutcomeText* captureOutcomeText(CaptureOutcome outcome) {
    const auto row = std::ranges::find(kOutcomeTexts, outcome, &CaptureOutcomeText::outcome);
    return row == std::end(kOutcomeTexts) ? nullptr : row;
}

const TranslatableText* captureSaveFailureText(CaptureSaveOutcome outcome) {
    const auto row = std::ranges::find(kSaveFailureTexts, outcome, &SaveFailureText::outcome);
    return row == std::end(kSaveFailureTexts) ? nullptr : &row->text;
}

}  // namespace korrin
