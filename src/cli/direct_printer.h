// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the direct and logo commands share: reading a request by name as the settings window
// checks it, reaching a printer of the direct-command family and sending as the window sends.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/target.h"
#include "connection/printer_session.h"
#include "settings/direct/direct_command_names.h"
#include "settings/direct/send_command.h"

namespace korrin::cli {

// A setting as the command line or a settings file writes it: its name and values.
struct WrittenSetting {
    std::string name;
    std::vector<std::string> values;
};

// The settings file of "direct apply": a JSON object of settings by name, each value a text, a
// number or a list of them, from a stream or a file; source names it in messages. BadInput when
// it is no such object; the names and values are checked by readRequest.
std::vector<WrittenSetting> readWrittenSettings(std::istream& in, const std::string& source);
std::vector<WrittenSetting> readSettingsFile(const std::string& path);

// Reads and checks every setting for every target first (BadInput naming the first refused one,
// with nothing sent), then sends them in order to each target, as the window sends them one click
// after another. Deleting every stored logo, which cannot be undone, is asked for first on a
// terminal and needs yes (--yes) without one.
ExitStatus sendToEach(const std::vector<WrittenSetting>& written, const CommandContext& context,
                      bool yes = false);

// The request of that name with those values; BadInput naming the setting and what it takes
// when the window would refuse it.
direct::SettingRequest readRequest(std::string_view name, std::span<const std::string> values);

// BadInput when the request would change the very link that reaches the target.
void refuseIfCutsOffLink(const direct::SettingRequest& request, const Target& target);

// Check Communication on the target, as the main window runs it before opening the settings
// window; BadInput when the printer is not of the direct-command family.
PrinterSession connectToDirectPrinter(const Target& target);

// Sends each command of the request with its own SendCommand, as the window does; Failed with
// the window's message when one does not go out.
void sendRequest(const PrinterSession& session, const direct::SettingRequest& request);

// Failed with the settings window's message unless the send went out, after "what: " when what
// is given; writeFailure is the window's text for a write that failed.
void failUnlessSent(const direct::SendResult& result, const char* writeFailure,
                    std::string_view what = {});

// What the request set, as the printer reads it: "cut type = full", "print sample".
std::string describeRequest(const direct::SettingRequest& request);

// "type (partial, full, command-cut)"; values that may be left out in brackets.
std::string valuesTaken(const direct::NamedSetting& setting);

}  // namespace korrin::cli
