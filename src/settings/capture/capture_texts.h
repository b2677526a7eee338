// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the capture page tells the user after receiving and saving, filed under the page; the
// command-line program says the same words.
#pragma once

#include "settings/capture/capture_files.h"
#include "settings/capture/capture_protocol.h"
#include "text/translatable.h"

namespace korrin {

inline constexpr const char* kCaptureTextContext = "korrin::CPrinterTabCapture";

// "Error" and "ERROR" stay English in both languages; "Data Capture" is translated.
enum class CaptureCaption { Error, CapitalError, DataCapture };

struct CaptureOutcomeText {
    CaptureOutcome outcome;
    CaptureCaption caption;
    TranslatableText text;
    bool failed;  // the capture did not arrive whole
};

// The message of a receive step's outcome; nullptr for the outcomes that show none.
const CaptureOutcomeText* captureOutcomeText(CaptureOutcome outcome);

// The message of a failed save; nullptr when both files were saved.
const TranslatableText* captureSaveFailureText(CaptureSaveOutcome outcome);

}  // namespace korrin
