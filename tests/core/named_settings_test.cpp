// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The settings by name: words to values and back, and which printer has which setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "settings/records/named_settings.h"

namespace korrin {
namespace {

// Tests the table that ties setting names to StoredSettings fields, in both directions: a word or
// number is stored through storeSetting and read back through settingValue. The tests fetch table
// entries through this lookup or walk namedSettings() whole. The later tests start from a record
// that fullCommandStringRead() fills in, alter it, and check which settings settingPresent and
// changedSettings then report. Both take the record together with a flag for the Korean interface,
// because the answer depends on each.
const NamedSetting& named(const char* name) {
    const NamedSetting* setting = findNamedSetting(name);
    EXPECT_NE(setting, nullptr) << name;
    return *setting;
}

TEST(NamedSettings, NamesAreUniqueAndCoverEveryEditableField) {
    std::set<std::string> names;
    std::vector<SettingsField> fields;
    for (const NamedSetting& setting : namedSettings()) {
        EXPECT_TRUE(names.insert(setting.name).second) << setting.name;
        fields.push_back(setting.field);
    }
    // A field is a pointer to member, so the comparison identifies the member itself and not its
    // value. A count of exactly 1 rules out both a field without a name and a field that two names
    // edit.
    const auto expectCovered = [&](SettingsField field) {
        // These two fields pass without a name. paperReduce is edited through its parts instead,
        // and those are checked from kPaperReduceParts below.
        const bool notEdited =
            field == &StoredSettings::printerByte6 || field == &StoredSettings::paperReduce;
        EXPECT_TRUE(notEdited || std::count(fields.begin(), fields.end(), field) == 1);
    };
    for (const RecordLayout* layout : kValueRecordLayouts) {
        std::for_each(layout->fields.begin(), layout->fields.end(), expectCovered);
    }
    std::for_each(kExtendedOnlyFields.begin(), kExtendedOnlyFields.end(), expectCovered);
    std::for_each(kPaperReduceParts.begin(), kPaperReduceParts.end(), expectCovered);
}

TEST(NamedSettings, EveryWordStoresItsValueAndReadsBackAsItself) {
    // settingWords takes the model, so the same setting can offer different words on each; the
    // model must therefore be in the settings before anything is stored or read.
    for (const ModelCode model : {ModelCode::K520, ModelCode::PX207}) {
        for (const NamedSetting& setting : namedSettings()) {
            const auto words = settingWords(setting, model);
            // A word's position in the list is the value it stands for: the third word must store
            // 2. A setting without words runs this loop zero times.
            for (std::size_t value = 0; value < words.size(); ++value) {
                // New settings for each word, so that a value left by the previous word cannot
                // make the check pass.
                StoredSettings settings;
                settings.model = model;
                ASSERT_TRUE(storeSetting(setting, std::string(words[value]), settings))
                    << setting.name << " " << words[value];
                EXPECT_EQ(settings.*setting.field, static_cast<int>(value)) << setting.name;
                EXPECT_EQ(settingValue(setting, settings), SettingValue(std::string(words[value])))
                    << setting.name;
            }
        }
    }
}

TEST(NamedSettings, TheMelodyTypeListsTheExternalMelodyAsValueZero) {
    StoredSettings settings;
    // Value 1 must read as the second word. If the list left out the external melody at 0, the
    // words would move up by one and 1 would no longer be "Internal".
    settings.melodyType = 1;
    EXPECT_EQ(settingValue(named("melody-type"), settings), SettingValue(std::string("Internal")));
}

TEST(NamedSettings, TheReductionPartsMakeUpPaperReduce) {
    StoredSettings settings;
    ASSERT_TRUE(storeSetting(named("line-feed-reduce"), std::string("75%"), settings));
    ASSERT_TRUE(storeSetting(named("barcode-height-reduce"), std::string("50%"), settings));
    // The sum is 24: 2 in the place worth 4 and 1 in the place worth 16. It comes out only if
    // storing the second part leaves the first as it was.
    EXPECT_EQ(settings.paperReduce, 2 * 4 + 1 * 16);
}

TEST(NamedSettings, ValuesOfAnotherKindOrOutsideTheListAreRefused) {
    struct Case {
        const char* name;
        SettingValue value;
        bool stored;
    };
    // The kind of a value counts as much as its content. A baud rate is taken as a number or as
    // the same digits in text, yet density refuses the number 2, and dhcp refuses 1 because it
    // wants a bool. Words must match in case: "dark" is refused where "Dark" is the word. Ports
    // end at 65535, the largest 16-bit number.
    const Case cases[] = {
        {"baud", 9600, true},
        {"baud", std::string("9600"), true},
        {"baud", 1234, false},
        {"density", 2, false},
        {"density", std::string("dark"), false},
        {"cut-melody", std::string("External"), false},  // the ExtendedBlock's word only
        {"ip", std::string("10.0.0.1"), true},
        {"ip", std::string("10.0.0"), false},
        {"ip", 10, false},
        {"port", 65535, true},
        {"port", 65536, false},
        {"port", -1, false},
        {"dhcp", true, true},
        {"dhcp", 1, false},
    };
    for (const Case& c : cases) {
        StoredSettings settings;
        const StoredSettings before = settings;
        EXPECT_EQ(storeSetting(named(c.name), c.value, settings), c.stored) << c.name;
        // A refusal must leave the whole record untouched, not only the field that was named.
        if (!c.stored) {
            EXPECT_EQ(settings, before) << c.name;
        }
    }
}

TEST(NamedSettings, AValueNoWordShowsReadsAsItsNumber) {
    StoredSettings settings;
    // 99 has no word in the code page list, so the reading falls back to the plain integer and the
    // stored value is not hidden.
    settings.codePage = 99;
    EXPECT_EQ(settingValue(named("code-page"), settings), SettingValue(99));
}

// What a read of the sample K520 leaves: every record, all values, an Ethernet interface.
StoredSettings fullCommandStringRead() {
    StoredSettings read;
    read.model = ModelCode::K520;
    read.printerReplyLength = 10;
    read.option2Present = 1;
    // Counts the bytes beyond a 10-byte OPTION2 reply: 1 means 11 bytes, 0 means 10, and -10 means
    // there was no reply.
    read.option2ExtraLength = 1;
    read.ethernetPresent = 1;
    return read;
}

TEST(NamedSettings, APrinterHasTheSettingsItsRecordsCarry) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(StoredSettings&);
        bool koreanInterface;
        const char* name;
        bool present;
    };
    // Neighbouring cases mark where a setting begins to exist. rotate-180 is there with 9 PRINTER
    // bytes while external-buzzer needs the tenth, and cover-close-feed needs the eleventh OPTION2
    // byte. emulation needs the Korean interface and also a model other than the PX207.
    const Case cases[] = {
        {"all records", [](StoredSettings&) {}, false, "external-buzzer", true},
        {"all records", [](StoredSettings&) {}, false, "cover-close-feed", true},
        {"all records", [](StoredSettings&) {}, false, "paper-width", false},
        {"English", [](StoredSettings&) {}, false, "emulation", false},
        {"Korean", [](StoredSettings&) {}, true, "emulation", true},
        {"9-byte PRINTER", [](StoredSettings& s) { s.printerReplyLength = 9; }, false, "rotate-180",
         true},
        {"9-byte PRINTER", [](StoredSettings& s) { s.printerReplyLength = 9; }, false,
         "external-buzzer", false},
        {"10-byte OPTION2", [](StoredSettings& s) { s.option2ExtraLength = 0; }, false,
         "cover-close-feed", false},
        {"10-byte OPTION2", [](StoredSettings& s) { s.option2ExtraLength = 0; }, false,
         "line-space-reduce", true},
        {"no OPTION2", [](StoredSettings& s) { s.option2ExtraLength = -10; }, false, "error-beep",
         false},
        {"no Ethernet", [](StoredSettings& s) { s.ethernetPresent = 0; }, false, "dhcp", false},
        {"PX207", [](StoredSettings& s) { s.model = ModelCode::PX207; }, false, "auto-cutter",
         false},
        {"PX207", [](StoredSettings& s) { s.model = ModelCode::PX207; }, false, "baud", true},
        {"PX207", [](StoredSettings& s) { s.model = ModelCode::PX207; }, false, "cut-melody", true},
        {"PX207", [](StoredSettings& s) { s.model = ModelCode::PX207; }, false, "paper-width",
         true},
        {"PX207", [](StoredSettings& s) { s.model = ModelCode::PX207; }, true, "emulation", false},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy of the full read, so the changes do not add up from case
        // to case.
        StoredSettings read = fullCommandStringRead();
        c.change(read);
        EXPECT_EQ(settingPresent(named(c.name), read, c.koreanInterface), c.present)
            << c.what << ": " << c.name;
    }
}

TEST(NamedSettings, ChangesListThePresentSettingsThatDiffer) {
    const StoredSettings before = fullCommandStringRead();
    StoredSettings after = before;
    after.density = 2;
    after.emulation = 1;  // not read in English
    const auto changes = changedSettings(before, after, false);
    // Stops the test here when the list is empty, before the first entry is used below.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_STREQ(changes[0].setting->name, "density");
    // The full read leaves density at its default, which reads as "Low"; the 2 stored above reads
    // as "Dark".
    EXPECT_EQ(changes[0].from, SettingValue(std::string("Low")));
    EXPECT_EQ(changes[0].to, SettingValue(std::string("Dark")));
}

}  // namespace
}  // namespace korrin
