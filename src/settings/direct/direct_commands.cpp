// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/direct_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace korrin::direct {

const std::array<NamedValue, 73> kCodePages{{
    {0, "GB2312"},         {1, "BIG5"},          {2, "Korean"},         {3, "Japanese"},
    {4, "PC437"},          {5, "Katakana"},      {6, "PC850_Multi"},    {7, "PC860_PT"},
    {8, "PC863_CA"},       {9, "PC865_Nordic"},  {10, "West Europe"},   {11, "Greek"},
    {12, "Hebrew"},        {13, "East Europe"},  {14, "Iran"},          {20, "WPC1252"},
    {21, "PC866_Cyri-2"},  {22, "PC852_Latin2"}, {23, "PC858"},         {24, "Iran II"},
    {25, "Latvian"},       {26, "Arabic"},       {27, "PT15111251"},    {28, "PC747"},
    {29, "PC1257"},        {31, "Vietnam"},      {32, "PC864"},         {33, "PC1001"},
    {34, "Uigur"},         {35, "Hebrew"},       {36, "WPC1255_IL"},    {37, "WPC1256"},
    {54, "PC437_Europe"},  {55, "Katakana"},     {56, "PC437_Europe"},  {57, "PC858_Multi"},
    {58, "PC852_Latin2"},  {59, "PC860_PT"},     {60, "PC861_IS"},      {61, "PC863_CA"},
    {62, "PC865_Nordic"},  {63, "PC866_RU"},     {64, "PC855_BGL"},     {65, "PC857_TR"},
    {66, "PC862_Hebrew"},  {67, "PC864_Arabic"}, {68, "PC737_Greek"},   {69, "PC851_Greek"},
    {70, "PC869_Greek"},   {71, "PC928_Greek"},  {72, "PC772_LTU"},     {73, "PC774_LT"},
    {74, "PC874_Thai"},    {75, "WPC1252_LT1"},  {76, "WPC1250_Lati2"}, {77, "WPC1251_CY"},
    {78, "PC3840_IBM-Ru"}, {79, "PC3841_Gost"},  {80, "PC3843_Polish"}, {81, "PC3844_CS2"},
    {82, "PC3845_HU"},     {83, "PC3846_TR"},    {84, "PC3847_B-ABNT"}, {85, "PC3848_BR"},
    {86, "PC1001_Arabic"}, {87, "PC2001_LT"},    {88, "PC3001_EE-1"},   {89, "PC3002_EE-2"},
    {90, "PC3011_LV-1"},   {91, "PC3012_LV-2"},  {92, "PC3021_BG"},     {93, "PC3041_MT"},
    {255, "Thai"},
}};

const std::array<NamedValue, 7> kPaperWidths{{
    {0, "80mm / 48CPL"},
    {1, "80mm / 42CPL"},
    {2, "82.5mm / 53CPL"},
    {3, "82.5mm / 46CPL"},
    {4, "58mm / 35CPL"},
    {6, "58mm / 32CPL"},
    {5, "58mm / 30CPL"},
}};

const std::array<NamedValue, 4> kReductions{
    {{0x00, "normal"}, {0x32, "50%"}, {0x4B, "75%"}, {0x5A, "90%"}}};

const std::array<NamedValue, 4> kFontReplacements{{
    {0, "A -> A / B -> A"},
    {1, "A -> A / B -> B"},
    {2, "A -> B / B -> B"},
    {3, "A -> B / B -> A"},
}};

// e 0 with t 02 is off; e 1 with t 14, 28, 3C (tenths of a second: 2, 4, 6) the three steps.
const std::array<NamedValue, 4> kBeepTimes{{
    {0x0200, "off"},
    {0x1401, "1 second"},
    {0x2801, "2 seconds"},
    {0x3C01, "3 seconds"},
}};

const std::array<NamedValue, 5> kBaudRates{
    {{0x04, "9600"}, {0x05, "19200"}, {0x06, "38400"}, {0x08, "57600"}, {0x07, "115200"}}};

const std::array<NamedValue, 3> kCutTypes{{{0, "partial"}, {1, "full"}, {2, "command cut"}}};
const std::array<NamedValue, 3> kMelodyTypes{{{0, "melody A"}, {1, "melody B"}, {2, "melody C"}}};
const std::array<NamedValue, 2> kOnOff{{{1, "on"}, {0, "off"}}};
const std::array<NamedValue, 2> kUsbModes{{{0x0100, "USB printer class"}, {0x0001, "virtual COM"}}};
const std::array<NamedValue, 2> kBlackMarkUse{{{0x44, "enable"}, {0x66, "disable"}}};
const std::array<NamedValue, 4> kNvLogoModes{
    {{0, "normal"}, {1, "double width"}, {2, "double height"}, {3, "quadruple"}}};

namespace {

// The values a field takes: one of the named ones, or (without names) min to max.
struct Field {
    std::span<const NamedValue> names;
    std::uint16_t min = 0;
    std::uint16_t max = 0;

    bool takes(std::uint16_t value) const {
        if (names.empty()) {
            return value >= min && value <= max;
        }
        return std::any_of(names.begin(), names.end(),
                           [value](const NamedValue& named) { return named.value == value; });
    }
};

constexpr Field named(std::span<const NamedValue> names) {
    return {names, 0, 0};
}
constexpr Field range(std::uint16_t min, std::uint16_t max) {
    return {{}, min, max};
}

constexpr Field kOctet = range(0, 0xFF);
constexpr Field kWord = range(0, 0xFFFF);
const Field kOnOffFields[] = {named(kOnOff)};
const Field kCodePageFields[] = {named(kCodePages)};
const Field kCutTypeFields[] = {named(kCutTypes)};
const Field kMelodyTypeFields[] = {named(kMelodyTypes)};
const Field kDensityFields[] = {range(1, kDensityStepsKorean)};
const Field kFontFields[] = {named(kFontReplacements)};
const Field kBeepFields[] = {named(kBeepTimes)};
const Field kReductionFields[] = {named(kReductions)};
const Field kPaperWidthFields[] = {named(kPaperWidths)};
const Field kBaudFields[] = {named(kBaudRates)};
const Field kAddressFields[] = {kOctet, kOctet, kOctet, kOctet};
const Field kAllAddressFields[] = {kOctet, kOctet, kOctet, kOctet, kOctet, kOctet,
                                   kOctet, kOctet, kOctet, kOctet, kOctet, kOctet};
const Field kUsbModeFields[] = {named(kUsbModes)};
const Field kNvLogoFields[] = {range(1, kNvLogoCount), named(kNvLogoModes)};
const Field kBlackMarkUseFields[] = {named(kBlackMarkUse)};
const Field kSensitivityFields[] = {range(1, kSensitivitySteps)};
const Field kWordFields[] = {kWord};

// How a command's values read in a record.
enum class Display {
    Values,       // each value's name or number, joined by ", "
    Addresses,    // groups of four octets, dotted, joined by " / "
    Millimetres,  // one dot value: (value - offset) / 8 mm
};

// One row of the command table. The layout reads as the command's bytes: P and B are the two
// named leading sequences, two hex digits a fixed byte, vN value N as one byte, lN and hN the low
// and high byte of value N.
struct Row {
    DirectSetting setting;
    std::string_view name;
    std::string_view layout;
    std::span<const Field> fields;
    Display display = Display::Values;
    int dotsOffset = 0;
};

const Row kRows[] = {
    {DirectSetting::CodePage, "code page", "P 00 00 01 FE v0", kCodePageFields},
    {DirectSetting::AutoCutter, "auto cutter", "P 00 00 01 FF 00 v0", kOnOffFields},
    {DirectSetting::CutType, "cut type", "P 20 22 A2 v0", kCutTypeFields},
    {DirectSetting::Melody, "melody", "P 00 00 01 A5 v0", kOnOffFields},
    {DirectSetting::MelodyType, "melody type", "P 00 00 01 A8 v0", kMelodyTypeFields},
    {DirectSetting::PrintDensity, "print density", "B P 13 14 v0", kDensityFields},
    {DirectSetting::Buzzer, "buzzer", "P 00 00 01 FF 01 v0", kOnOffFields},
    {DirectSetting::FontReplacement, "font replacement", "P 20 20 B0 v0", kFontFields},
    {DirectSetting::CashDrawerOnCut, "cash drawer on cut", "P 00 00 01 FF 03 v0", kOnOffFields},
    {DirectSetting::BeepTimeAfterCut, "beep time after cut", "P E0 13 14 l0 01 h0 01", kBeepFields},
    {DirectSetting::CoverCloseCut, "cover close cut", "P FC 01 02 v0", kOnOffFields},
    {DirectSetting::LineSpaceReduction, "line space reduction", "P 00 0A 01 v0", kReductionFields},
    {DirectSetting::LineFeedReduction, "line feed reduction", "P 00 0A 02 v0", kReductionFields},
    {DirectSetting::BarcodeHeightReduction, "barcode height reduction", "P 00 0A 03 v0",
     kReductionFields},
    {DirectSetting::NearEndSensor, "near-end sensor", "P 20 21 B1 v0", kOnOffFields},
    {DirectSetting::PaperWidth, "paper width", "P 00 00 01 FF 02 v0", kPaperWidthFields},
    {DirectSetting::BaudRate, "serial baud rate", "P 00 00 01 FF v0", kBaudFields},
    {DirectSetting::IpAddress, "IP address", "P 22 v0 v1 v2 v3", kAddressFields,
     Display::Addresses},
    {DirectSetting::SubnetMask, "subnet mask", "P B0 v0 v1 v2 v3", kAddressFields,
     Display::Addresses},
    {DirectSetting::Gateway, "gateway", "P B1 v0 v1 v2 v3", kAddressFields, Display::Addresses},
    {DirectSetting::AllAddresses, "IP, subnet and gateway",
     "P B2 v0 v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 v11", kAllAddressFields, Display::Addresses},
    {DirectSetting::UsbMode, "USB mode", "P B8 13 14 l0 h0", kUsbModeFields},
    {DirectSetting::DeleteAllNvLogos,
     "delete all NV logos",
     "1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00",
     {}},
    // ESC @, centre, GS T, FS p n m, ESC @, 00, GS V 66 1 (feed and cut), six LF, 00.
    {DirectSetting::PrintNvLogo, "print NV logo",
     "1B 40 1B 61 01 1D 54 1C 70 v0 v1 1B 40 00 1D 56 42 01 0A 0A 0A 0A 0A 0A 00", kNvLogoFields},
    {DirectSetting::BlackMarkUse, "black mark use", "B P 80 04 05 06 v0", kBlackMarkUseFields},
    {DirectSetting::SensitivityLow, "sensitivity low side", "P 83 04 05 06 30 v0 00",
     kSensitivityFields},
    {DirectSetting::SensitivityHigh, "sensitivity high side", "P 83 04 05 06 31 v0 00",
     kSensitivityFields},
    {DirectSetting::BlackMarkDistance, "distance between black marks", "B P 81 04 05 06 l0 h0 00",
     kWordFields, Display::Millimetres, 0},
    // GS ( F with pL 04, pH 00, a 01 (print position), m 00, nL nH, then one 00.
    {DirectSetting::PrintPosition, "print position from cutting position",
     "B 1D 28 46 04 00 01 00 l0 h0 00", kWordFields, Display::Millimetres,
     kPrintPositionOffsetDots},
    // The same with a 02: the cut position.
    {DirectSetting::CutPosition, "cutting position from black mark",
     "B 1D 28 46 04 00 02 00 l0 h0 00", kWordFields, Display::Millimetres, kCutPositionOffsetDots},
    {DirectSetting::PrintSample, "print sample", "", {}},
    {DirectSetting::FeedToNextCutPosition, "feed to next cut position", "1D 56 01", {}},
};

enum class SlotKind { Fixed, Value, Low, High };
struct Slot {
    SlotKind kind;
    std::uint8_t fixed = 0;
    std::size_t field = 0;
};

std::uint8_t hexByte(std::string_view token) {
    unsigned value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value, 16);
    return static_cast<std::uint8_t>(value);
}

std::size_t fieldIndex(std::string_view token) {
    std::size_t index = 0;
    std::from_chars(token.data() + 1, token.data() + token.size(), index);
    return index;
}

void appendToken(std::vector<Slot>& slots, std::string_view token) {
    const auto appendFixed = [&slots](std::span<const std::uint8_t> bytes) {
        for (std::uint8_t byte : bytes) {
            slots.push_back({SlotKind::Fixed, byte});
        }
    };
    if (token == "P") {
        appendFixed(kCommandPrefix);
    } else if (token == "B") {
        appendFixed(kCommandPreamble);
    } else if (token[0] == 'v') {
        slots.push_back({SlotKind::Value, 0, fieldIndex(token)});
    } else if (token[0] == 'l') {
        slots.push_back({SlotKind::Low, 0, fieldIndex(token)});
    } else if (token[0] == 'h') {
        slots.push_back({SlotKind::High, 0, fieldIndex(token)});
    } else {
        slots.push_back({SlotKind::Fixed, hexByte(token)});
    }
}

std::vector<Slot> parseLayout(std::string_view layout) {
    std::vector<Slot> slots;
    while (!layout.empty()) {
        const std::size_t end = std::min(layout.find(' '), layout.size());
        appendToken(slots, layout.substr(0, end));
        layout.remove_prefix(std::min(end + 1, layout.size()));
    }
    return slots;
}

const Row& rowOf(DirectSetting setting) {
    return *std::find_if(std::begin(kRows), std::end(kRows),
                         [setting](const Row& row) { return row.setting == setting; });
}

const std::vector<Slot>& slotsOf(DirectSetting setting) {
    static const auto all = [] {
        std::vector<std::vector<Slot>> parsed;
        for (const Row& row : kRows) {
            parsed.push_back(parseLayout(row.layout));
        }
        return parsed;
    }();
    return all[static_cast<std::size_t>(&rowOf(setting) - std::begin(kRows))];
}

std::uint8_t slotByte(const Slot& slot, std::span<const std::uint16_t> values) {
    switch (slot.kind) {
        case SlotKind::Fixed:
            return slot.fixed;
        case SlotKind::Value:
        case SlotKind::Low:
            return static_cast<std::uint8_t>(values[slot.field] & 0xFF);
        case SlotKind::High:
            break;
    }
    return static_cast<std::uint8_t>(values[slot.field] >> 8);
}

bool fits(const Row& row, std::span<const std::uint16_t> values) {
    if (values.size() != row.fields.size()) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!row.fields[i].takes(values[i])) {
            return false;
        }
    }
    return true;
}

std::optional<CommandBytes> build(DirectSetting setting, std::initializer_list<int> values) {
    std::vector<std::uint16_t> fieldValues;
    for (int value : values) {
        if (value < 0 || value > 0xFFFF) {
            return std::nullopt;
        }
        fieldValues.push_back(static_cast<std::uint16_t>(value));
    }
    return buildCommand(setting, fieldValues);
}

// The value a table gives the entry of the given name; -1 (refused by every field) for none.
int valueNamed(std::span<const NamedValue> table, std::string_view name) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const NamedValue& entry) { return entry.name == name; });
    return found == table.end() ? -1 : found->value;
}

constexpr std::pair<OnOffSetting, DirectSetting> kOnOffRows[] = {
    {OnOffSetting::AutoCutter, DirectSetting::AutoCutter},
    {OnOffSetting::Melody, DirectSetting::Melody},
    {OnOffSetting::Buzzer, DirectSetting::Buzzer},
    {OnOffSetting::CashDrawerOnCut, DirectSetting::CashDrawerOnCut},
    {OnOffSetting::CoverCloseCut, DirectSetting::CoverCloseCut},
    {OnOffSetting::NearEndSensor, DirectSetting::NearEndSensor},
};

std::string hexText(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string fieldText(const Field& field, std::uint16_t value) {
    if (!field.takes(value)) {
        return "invalid " + hexText(value);
    }
    for (const NamedValue& entry : field.names) {
        if (entry.value == value) {
            return std::string(entry.name);
        }
    }
    return std::to_string(value);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : std::string(separator)) + part;
    }
    return text;
}

std::string addressesText(std::span<const std::uint16_t> values) {
    std::vector<std::string> addresses;
    for (std::size_t first = 0; first + 4 <= values.size(); first += 4) {
        std::vector<std::string> octets;
        for (std::size_t i = first; i < first + 4; ++i) {
            octets.push_back(std::to_string(values[i]));
        }
        addresses.push_back(joined(octets, "."));
    }
    return joined(addresses, " / ");
}

std::string millimetresText(int dots, int offset) {
    const int shifted = dots - offset;
    if (shifted % kDotsPerMillimetre != 0) {
        return std::to_string(dots) + " dots";
    }
    return std::to_string(shifted / kDotsPerMillimetre) + " mm";
}

}  // namespace

std::optional<CommandBytes> buildCommand(DirectSetting setting,
                                         std::span<const std::uint16_t> values) {
    const Row& row = rowOf(setting);
    if (row.layout.empty() || !fits(row, values)) {
        return std::nullopt;
    }
    CommandBytes bytes;
    for (const Slot& slot : slotsOf(setting)) {
        bytes.push_back(slotByte(slot, values));
    }
    return bytes;
}

std::optional<CommandBytes> codePageCommand(int number) {
    return build(DirectSetting::CodePage, {number});
}

std::optional<CommandBytes> onOffCommand(OnOffSetting setting, bool on) {
    for (const auto& [which, row] : kOnOffRows) {
        if (which == setting) {
            return build(row, {on ? 1 : 0});
        }
    }
    return std::nullopt;
}

std::optional<CommandBytes> cutTypeCommand(CutType type) {
    return build(DirectSetting::CutType, {static_cast<int>(type)});
}

std::optional<CommandBytes> melodyTypeCommand(MelodyType type) {
    return build(DirectSetting::MelodyType, {static_cast<int>(type)});
}

std::optional<CommandBytes> printDensityCommand(int step) {
    return build(DirectSetting::PrintDensity, {step});
}

std::optional<CommandBytes> fontReplacementCommand(int index) {
    return build(DirectSetting::FontReplacement, {index});
}

std::optional<CommandBytes> beepTimeCommand(int seconds) {
    if (seconds < 0 || seconds >= static_cast<int>(kBeepTimes.size())) {
        return std::nullopt;
    }
    return build(DirectSetting::BeepTimeAfterCut, {kBeepTimes[seconds].value});
}

std::optional<CommandBytes> reductionCommand(ReductionTarget target, int percent) {
    constexpr DirectSetting kRowsByTarget[] = {DirectSetting::LineSpaceReduction,
                                               DirectSetting::LineFeedReduction,
                                               DirectSetting::BarcodeHeightReduction};
    const int value = percent == 0 ? 0 : valueNamed(kReductions, std::to_string(percent) + "%");
    return build(kRowsByTarget[static_cast<int>(target)], {value});
}

std::optional<CommandBytes> paperWidthCommand(int code) {
    return build(DirectSetting::PaperWidth, {code});
}

std::optional<CommandBytes> baudRateCommand(int baud) {
    return build(DirectSetting::BaudRate, {valueNamed(kBaudRates, std::to_string(baud))});
}

std::optional<CommandBytes> addressCommand(AddressSetting setting, const Ipv4& address) {
    constexpr DirectSetting kRowsBySetting[] = {DirectSetting::IpAddress, DirectSetting::SubnetMask,
                                                DirectSetting::Gateway};
    return build(kRowsBySetting[static_cast<int>(setting)],
                 {address[0], address[1], address[2], address[3]});
}

std::optional<CommandBytes> allAddressesCommand(const Ipv4& ip, const Ipv4& subnet,
                                                const Ipv4& gateway) {
    std::vector<std::uint16_t> values;
    for (const Ipv4* address : {&ip, &subnet, &gateway}) {
        values.insert(values.end(), address->begin(), address->end());
    }
    return buildCommand(DirectSetting::AllAddresses, values);
}

std::optional<CommandBytes> usbModeCommand(UsbMode mode) {
    return build(DirectSetting::UsbMode, {kUsbModes[static_cast<std::size_t>(mode)].value});
}

std::optional<CommandBytes> deleteAllNvLogosCommand() {
    return build(DirectSetting::DeleteAllNvLogos, {});
}

std::optional<CommandBytes> printNvLogoCommand(int logo, int mode) {
    return build(DirectSetting::PrintNvLogo, {logo, mode});
}

std::optional<CommandBytes> blackMarkUseCommand(bool enable) {
    return build(DirectSetting::BlackMarkUse, {kBlackMarkUse[enable ? 0 : 1].value});
}

std::optional<CommandBytes> sensitivityCommand(SensitivitySide side, int step) {
    return build(side == SensitivitySide::Low ? DirectSetting::SensitivityLow
                                              : DirectSetting::SensitivityHigh,
                 {step});
}

std::optional<CommandBytes> blackMarkDistanceCommand(int dots) {
    return build(DirectSetting::BlackMarkDistance, {dots});
}

std::optional<CommandBytes> printPositionCommand(int value) {
    return build(DirectSetting::PrintPosition, {value});
}

std::optional<CommandBytes> cutPositionCommand(int value) {
    return build(DirectSetting::CutPosition, {value});
}

std::optional<CommandBytes> feedToNextCutCommand() {
    return build(DirectSetting::FeedToNextCutPosition, {});
}

std::vector<CommandKey> commandKeys() {
    std::vector<CommandKey> keys;
    for (const Row& row : kRows) {
        const std::vector<Slot>& slots = slotsOf(row.setting);
        const auto firstField = std::find_if(slots.begin(), slots.end(), [](const Slot& slot) {
            return slot.kind != SlotKind::Fixed;
        });
        CommandKey key{row.setting, {}, slots.size()};
        for (auto slot = slots.begin(); slot != firstField; ++slot) {
            key.leading.push_back(slot->fixed);
        }
        if (slots.empty()) {
            continue;
        }
        if (firstField == slots.end() || firstField->kind != SlotKind::Value ||
            row.fields[firstField->field].names.empty()) {
            keys.push_back(std::move(key));
            continue;
        }
        for (const NamedValue& entry : row.fields[firstField->field].names) {
            CommandKey valueKey = key;
            valueKey.leading.push_back(static_cast<std::uint8_t>(entry.value));
            keys.push_back(std::move(valueKey));
        }
    }
    return keys;
}

std::vector<std::uint16_t> fieldValues(DirectSetting setting, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> values(rowOf(setting).fields.size());
    const std::vector<Slot>& slots = slotsOf(setting);
    for (std::size_t i = 0; i < slots.size() && i < bytes.size(); ++i) {
        const Slot& slot = slots[i];
        if (slot.kind == SlotKind::Value || slot.kind == SlotKind::Low) {
            values[slot.field] |= bytes[i];
        } else if (slot.kind == SlotKind::High) {
            values[slot.field] |= static_cast<std::uint16_t>(bytes[i] << 8);
        }
    }
    return values;
}

std::optional<DecodedCommand> decodeCommand(std::span<const std::uint8_t> bytes) {
    for (const Row& row : kRows) {
        const std::vector<Slot>& slots = slotsOf(row.setting);
        if (slots.empty() || slots.size() != bytes.size()) {
            continue;
        }
        bool fixedMatch = true;
        for (std::size_t i = 0; i < slots.size() && fixedMatch; ++i) {
            fixedMatch = slots[i].kind != SlotKind::Fixed || slots[i].fixed == bytes[i];
        }
        DecodedCommand decoded{row.setting, fieldValues(row.setting, bytes)};
        if (fixedMatch && fits(row, decoded.values)) {
            return decoded;
        }
    }
    return std::nullopt;
}

std::string_view settingName(DirectSetting setting) {
    return rowOf(setting).name;
}

std::string valueText(const DecodedCommand& command) {
    const Row& row = rowOf(command.setting);
    if (command.values.size() != row.fields.size()) {
        return {};
    }
    if (!fits(row, command.values) || row.display == Display::Values) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < command.values.size(); ++i) {
            parts.push_back(fieldText(row.fields[i], command.values[i]));
        }
        return joined(parts, ", ");
    }
    if (row.display == Display::Addresses) {
        return addressesText(command.values);
    }
    return millimetresText(command.values[0], row.dotsOffset);
}

std::string describe(const DecodedCommand& command) {
    const std::string value = valueText(command);
    return value.empty() ? std::string(settingName(command.setting))
                         : std::string(settingName(command.setting)) + " = " + value;
}

}  // namespace korrin::direct
