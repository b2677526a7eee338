// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/wifi_profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <istream>
#include <iterator>
#include <span>

#include "cli/cli_error.h"
#include "cli/input_file.h"
#include "cli/texts.h"
#include "wifi_module/country_channels.h"

namespace korrin::cli {
namespace {

using namespace wifi_position;

constexpr std::array<ModuleField, kWepKeyCount> kWepKeyFields{
    ModuleField::WepKey1, ModuleField::WepKey2, ModuleField::WepKey3, ModuleField::WepKey4};

// What a field's setter works on.
struct FormEdit {
    WiFiModuleProgramState& state;
    ModuleForm& form;
};

enum class Access { Setting, ReadOnly, Secret };

struct ProfileField {
    const char* name;
    Access access;
    // Whether the profile holds the field for this module (the band fields need their level).
    bool (*shown)(const ModuleForm& form, const WiFiModuleProgramState& state);
    Json (*get)(const ModuleForm& form, const WiFiModuleProgramState& state);
    // Null for the read-only fields.
    void (*set)(FormEdit& edit, const Json& value, const char* name);
    // Where a secret comes from.
    std::optional<std::string> ModuleSecrets::*secret = nullptr;
};

[[noreturn]] void failField(const char* name, const std::string& message) {
    failBadInput(std::string(name) + ": " + message);
}

// The profile's name of a text field of the block.
std::string textFieldName(ModuleField field) {
    switch (field) {
        case ModuleField::WpaKey:
            return "wpa_key";
        case ModuleField::WepKey1:
        case ModuleField::WepKey2:
        case ModuleField::WepKey3:
        case ModuleField::WepKey4:
            return "wep_key";
        case ModuleField::EapIdentity:
            return "eap_identity";
        case ModuleField::EapPassword:
            return "eap_password";
        case ModuleField::CaCertificateFile:
            return "ca_certificate_file";
        case ModuleField::ClientCertificateFile:
            return "client_certificate_file";
        case ModuleField::PrivateKeyFile:
            return "private_key_file";
        default:
            break;
    }
    return "ssid";
}

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string joined(std::span<const std::string> items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

[[noreturn]] void failNotOneOf(const char* name, const Json& value,
                               std::span<const std::string> choices) {
    failField(name, withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 is not one of: %2.")),
                                  {quotedValue(value.dump()), joined(choices)}));
}

std::string stringOf(const Json& value, const char* name) {
    if (!value.is_string()) {
        failField(name, text(QT_TRANSLATE_NOOP("korrin::cli", "a text is expected.")));
    }
    return value.get<std::string>();
}

CodePage moduleCodePage() {
    return deviceCodePage(koreanInUse());
}

// Bytes of the block as the profile shows them: text in the module's code page, as the window
// shows it (JSON holds UTF-8 only).
std::string shownText(std::string_view bytes) {
    return fromCodePage(bytes, moduleCodePage());
}

// The position of the entry the value names, letters in either case.
int choiceOf(const Json& value, std::span<const char* const> entries, const char* name) {
    const std::vector<std::string> choices(entries.begin(), entries.end());
    if (value.is_string()) {
        const std::string wanted = lowered(value.get<std::string>());
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (lowered(choices[i]) == wanted) {
                return static_cast<int>(i);
            }
        }
    }
    failNotOneOf(name, value, choices);
}

int numberOf(const Json& value, int lowest, int highest, const char* name) {
    if (!value.is_number_integer() || value.get<long long>() < lowest ||
        value.get<long long>() > highest) {
        failField(name,
                  withArguments(text(QT_TRANSLATE_NOOP(
                                    "korrin::cli", "a whole number from %1 to %2 is expected.")),
                                {std::to_string(lowest), std::to_string(highest)}));
    }
    return value.get<int>();
}

Json entryAt(std::span<const char* const> entries, int position) {
    if (position < 0 || position >= static_cast<int>(entries.size())) {
        return nullptr;
    }
    return entries[static_cast<std::size_t>(position)];
}

std::string dotted(const Ipv4Octets& octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
           std::to_string(octets[2]) + "." + std::to_string(octets[3]);
}

Ipv4Octets addressOf(const Json& value, const char* name) {
    const std::string address = stringOf(value, name);
    Ipv4Octets octets{};
    const char* at = address.data();
    const char* const end = address.data() + address.size();
    for (std::size_t i = 0; i < octets.size(); ++i) {
        unsigned number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        const bool lastOctet = i + 1 == octets.size();
        if (error != std::errc() || number > 255 || (lastOctet ? next != end : *next != '.')) {
            failField(name, text(QT_TRANSLATE_NOOP("korrin::cli",
                                                   "an IPv4 address (192.168.0.10) is expected.")));
        }
        octets[i] = static_cast<std::uint8_t>(number);
        at = next + 1;
    }
    return octets;
}

// The row of the country table the value names, letters in either case.
std::size_t countryRowOf(const Json& value, const char* name) {
    std::string code = stringOf(value, name);
    std::ranges::transform(code, code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::optional<std::size_t> row = findCountryByCode(code);
    if (!row) {
        std::vector<std::string> codes;
        for (const CountryChannels& country : countryChannelTable()) {
            codes.emplace_back(country.code);
        }
        failNotOneOf(name, value, codes);
    }
    return *row;
}

// The window's rule for a change of a control, and its message as a refusal.
void change(FormEdit& edit, WiFiChange change, const char* name) {
    const WiFiFieldOutcome outcome = applyFieldChange(edit.state, edit.form.fields, change);
    edit.form.fields = outcome.fields;
    if (outcome.message == WiFiFieldMessage::AdHocRefused) {
        failField(name, windowText(*fieldMessageText(outcome.message)));
    }
}

bool always(const ModuleForm&, const WiFiModuleProgramState&) {
    return true;
}

bool withBand(const ModuleForm&, const WiFiModuleProgramState& state) {
    return state.moduleLevel >= kBandFieldsModuleLevel;
}

bool withCountry(const ModuleForm& form, const WiFiModuleProgramState& state) {
    return withBand(form, state) && form.fields.countryFieldsShown;
}

void requireShown(bool (*shown)(const ModuleForm&, const WiFiModuleProgramState&),
                  const FormEdit& edit, const char* name) {
    if (!shown(edit.form, edit.state)) {
        failField(name, text(QT_TRANSLATE_NOOP("korrin::cli",
                                               "the module offers no such setting with its level "
                                               "and band.")));
    }
}

Json maskedSecret(const WiFiModuleProgramState& state, ModuleField field) {
    return readText(maskedForLog(state.workingBlock), field);
}

std::size_t keyInUse(const ModuleForm& form) {
    return static_cast<std::size_t>(std::clamp(form.fields.keyInUse, 0, 3));
}

std::string countryChannelText(const WiFiFields& fields) {
    if (fields.countryChannel < 0 ||
        fields.countryChannel >= static_cast<int>(fields.countryChannels.size())) {
        return {};
    }
    return fields.countryChannels[static_cast<std::size_t>(fields.countryChannel)];
}

template <std::size_t Index>
ProfileField addressField(const char* name) {
    return {name, Access::Setting, always,
            [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
                return dotted(form.addresses[Index]);
            },
            [](FormEdit& edit, const Json& value, const char* field) {
                edit.form.addresses[Index] = addressOf(value, field);
            }};
}

// The form holds an 802.1X text as the block does, in the module's code page; a text the block
// cannot hold as given is refused.
void setEnterpriseText(std::string& member, ModuleField field, const std::string& utf8,
                       const char* name) {
    const auto bytes = storableEnterpriseText(field, utf8, moduleCodePage());
    if (!bytes) {
        failField(name, refusalText(bytes.error()));
    }
    member = *bytes;
}

template <std::string EnterpriseValues::*Member, ModuleField Field>
ProfileField enterpriseField(const char* name) {
    return {name, Access::Setting, always,
            [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
                return shownText(form.enterprise.*Member);
            },
            [](FormEdit& edit, const Json& value, const char* field) {
                setEnterpriseText(edit.form.enterprise.*Member, Field, stringOf(value, field),
                                  field);
            }};
}

// The profile's fields in the order the window's controls are changed: the mode and band first,
// as their rules reset the security fields, then what the rules leave alone.
const std::vector<ProfileField>& profileFields() {
    static const std::vector<ProfileField> fields{
        {"version", Access::ReadOnly, always,
         [](const ModuleForm&, const WiFiModuleProgramState& state) -> Json {
             return shownText(readText(state.workingBlock, ModuleField::Version));
         },
         nullptr},
        {"mac", Access::ReadOnly, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return shownText(form.macText);
         },
         nullptr},
        {"module_level", Access::ReadOnly, always,
         [](const ModuleForm&, const WiFiModuleProgramState& state) -> Json {
             return state.moduleLevel;
         },
         nullptr},
        {"ssid", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json { return form.ssid; },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.ssid = stringOf(value, name);
         }},
        {"mode", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wifi_list::kModes, form.fields.mode);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.fields.mode = choiceOf(value, wifi_list::kModes, name);
             change(edit, {WiFiChangeKind::Mode}, name);
         }},
        {"band", Access::Setting, withBand,
         [](const ModuleForm& form, const WiFiModuleProgramState& state) -> Json {
             return entryAt(bandChoices(state.extendedBandChoice), form.fields.band);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             requireShown(withBand, edit, name);
             edit.form.fields.band =
                 choiceOf(value, bandChoices(edit.state.extendedBandChoice), name);
             change(edit, {WiFiChangeKind::Band}, name);
         }},
        {"country", Access::Setting, withCountry,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             if (form.fields.country < 0) {
                 return nullptr;
             }
             return countryCode(static_cast<std::size_t>(form.fields.country));
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             requireShown(withCountry, edit, name);
             edit.form.fields.country = static_cast<int>(countryRowOf(value, name));
             change(edit, {WiFiChangeKind::Country}, name);
         }},
        {"country_channel", Access::Setting, withCountry,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             const std::string channel = countryChannelText(form.fields);
             return channel.empty() ? Json(nullptr) : Json(std::stoi(channel));
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             requireShown(withCountry, edit, name);
             const std::vector<std::string>& channels = edit.form.fields.countryChannels;
             const auto found = std::ranges::find(channels, value.is_number_integer()
                                                                ? std::to_string(value.get<int>())
                                                                : std::string());
             if (found == channels.end()) {
                 failNotOneOf(name, value, channels);
             }
             edit.form.fields.countryChannel = static_cast<int>(found - channels.begin());
         }},
        {"channel", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return form.fields.channel + 1;
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.fields.channel = numberOf(value, 1, wifi_list::kChannelCount, name) - 1;
             change(edit, {WiFiChangeKind::Channel}, name);
         }},
        {"security", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wifi_list::kEncryptions, form.fields.encryption);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             const int wanted = choiceOf(value, wifi_list::kEncryptions, name);
             edit.form.fields.encryption = wanted;
             change(edit, {WiFiChangeKind::Encryption}, name);
             // The rules put the stored encryption back when the mode refuses this one.
             if (edit.form.fields.encryption != wanted) {
                 failField(name, text(QT_TRANSLATE_NOOP("korrin::cli",
                                                        "the Wi-Fi mode does not take this "
                                                        "encryption.")));
             }
         }},
        {"authentication", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wifi_list::kAuthentications, form.fields.authentication);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.fields.authentication = choiceOf(value, wifi_list::kAuthentications, name);
             change(edit, {WiFiChangeKind::Authentication}, name);
         }},
        {"wep_key_in_use", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return form.fields.keyInUse + 1;
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.fields.keyInUse = numberOf(value, 1, kWepKeyCount, name) - 1;
             change(edit, {WiFiChangeKind::KeyInUse}, name);
         }},
        {"wep_key_format", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wifi_list::kKeyFormats,
                            static_cast<int>(form.fields.keyFormats[keyInUse(form)]));
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             const std::size_t key = keyInUse(edit.form);
             edit.form.fields.keyFormats[key] =
                 static_cast<WepKeyFormat>(choiceOf(value, wifi_list::kKeyFormats, name));
             change(edit, {WiFiChangeKind::KeyFormat, key}, name);
         }},
        {"wep_key", Access::Secret, always,
         [](const ModuleForm& form, const WiFiModuleProgramState& state) {
             return maskedSecret(state, kWepKeyFields[keyInUse(form)]);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             const std::size_t key = keyInUse(edit.form);
             edit.form.fields.wepKeys[key] = value.get<std::string>();
             change(edit, {WiFiChangeKind::WepKey, key}, name);
         },
         &ModuleSecrets::wepKey},
        {"wpa_authentication", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wpaAuthenticationChoices(form.fields.wpaAuthenticationList),
                            form.fields.wpaAuthentication);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             edit.form.fields.wpaAuthentication = choiceOf(
                 value, wpaAuthenticationChoices(edit.form.fields.wpaAuthenticationList), name);
             change(edit, {WiFiChangeKind::WpaAuthentication}, name);
         }},
        // The rules choose the cipher from the authentication.
        {"wpa_cipher", Access::ReadOnly, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return entryAt(wifi_list::kCiphers, form.fields.wpaCipher);
         },
         nullptr},
        {"wpa_key", Access::Secret, always,
         [](const ModuleForm&, const WiFiModuleProgramState& state) {
             return maskedSecret(state, ModuleField::WpaKey);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             const std::string key = value.get<std::string>();
             edit.form.fields.wpaKey = key;
             change(edit, {WiFiChangeKind::WpaKey}, name);
             // The window's edit cuts a key it does not take; the hint says which it takes.
             if (edit.form.fields.wpaKey != key) {
                 failField(name, windowText(wifi_text::kWpaKeyHint));
             }
         },
         &ModuleSecrets::wpaKey},
        {"dhcp", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json {
             return form.fields.dhcp;
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             if (!value.is_boolean()) {
                 failField(name,
                           text(QT_TRANSLATE_NOOP("korrin::cli", "true or false is expected.")));
             }
             edit.form.fields.dhcp = value.get<bool>();
             change(edit, {WiFiChangeKind::Dhcp}, name);
         }},
        addressField<0>("ip"),
        addressField<1>("subnet_mask"),
        addressField<2>("gateway"),
        addressField<3>("dns"),
        // Save refuses a port that is no number from 0 to 65535 with the window's message.
        {"tcp_port", Access::Setting, always,
         [](const ModuleForm& form, const WiFiModuleProgramState&) -> Json { return form.tcpPort; },
         [](FormEdit& edit, const Json& value, const char*) {
             const bool number = value.is_number_integer() && value.get<long long>() >= 0 &&
                                 value.get<long long>() <= 0xFFFF;
             edit.form.tcpPort = number ? value.get<int>() : -1;
         }},
        enterpriseField<&EnterpriseValues::identity, ModuleField::EapIdentity>("eap_identity"),
        {"eap_password", Access::Secret, always,
         [](const ModuleForm&, const WiFiModuleProgramState& state) {
             return maskedSecret(state, ModuleField::EapPassword);
         },
         [](FormEdit& edit, const Json& value, const char* name) {
             setEnterpriseText(edit.form.enterprise.password, ModuleField::EapPassword,
                               value.get<std::string>(), name);
         },
         &ModuleSecrets::eapPassword},
        enterpriseField<&EnterpriseValues::caCertificateFile, ModuleField::CaCertificateFile>(
            "ca_certificate_file"),
        enterpriseField<&EnterpriseValues::clientCertificateFile,
                        ModuleField::ClientCertificateFile>("client_certificate_file"),
        enterpriseField<&EnterpriseValues::privateKeyFile, ModuleField::PrivateKeyFile>(
            "private_key_file"),
    };
    return fields;
}

const ProfileField* fieldNamed(const std::string& name) {
    const auto& fields = profileFields();
    const auto found = std::ranges::find_if(
        fields, [&name](const ProfileField& field) { return name == field.name; });
    return found == fields.end() ? nullptr : &*found;
}

// A secret as the profile shows it: nothing but the mask byte.
bool isMasked(const Json& value) {
    if (!value.is_string()) {
        return false;
    }
    const std::string text = value.get<std::string>();
    return std::ranges::all_of(text, [](char c) { return c == static_cast<char>(kMaskByte); });
}

bool sameValue(const Json& shown, const Json& given) {
    if (shown.is_string() && given.is_string()) {
        return lowered(shown.get<std::string>()) == lowered(given.get<std::string>());
    }
    return shown == given;
}

void checkNames(const Json& profile) {
    if (!profile.is_object()) {
        failBadInput(text(
            QT_TRANSLATE_NOOP("korrin::cli", "A Wi-Fi profile is a JSON object of named fields.")));
    }
    for (const auto& [name, value] : profile.items()) {
        const ProfileField* field = fieldNamed(name);
        if (field == nullptr) {
            failField(name.c_str(),
                      text(QT_TRANSLATE_NOOP("korrin::cli", "no field of the Wi-Fi profile.")));
        }
        if (field->access == Access::Secret && !value.is_null() && !isMasked(value)) {
            failField(name.c_str(),
                      text(QT_TRANSLATE_NOOP("korrin::cli",
                                             "a secret is given with --secrets-file or "
                                             "--secrets-stdin, never in the profile.")));
        }
    }
}

// Where a list of a setting changes with the module, the entries of every list it can be.
std::vector<const char*> entriesOfAny(std::initializer_list<std::span<const char* const>> lists) {
    std::vector<const char*> entries;
    for (const std::span<const char* const> list : lists) {
        for (const char* entry : list) {
            if (std::ranges::find(entries, std::string_view(entry)) == entries.end()) {
                entries.push_back(entry);
            }
        }
    }
    return entries;
}

// An entry of a list, or null as a profile shows a setting that names none.
void entryOrNull(const Json& value, std::span<const char* const> entries, const char* name) {
    if (!value.is_null()) {
        choiceOf(value, entries, name);
    }
}

using ValueCheck = void (*)(const Json& value, const char* name);

// What is known of a value without the module: its type and the values the setting takes on
// any module. Whether this module's level, band and mode take it (the band fields, the
// encryptions of a mode, the channels of a country, the secrets' lengths) is known from its
// block only, and checked when the profile is applied to it.
const std::vector<std::pair<const char*, ValueCheck>>& valueChecks() {
    static const std::vector<std::pair<const char*, ValueCheck>> checks{
        {"ssid", [](const Json& value, const char* name) { stringOf(value, name); }},
        {"mode",
         [](const Json& value, const char* name) { entryOrNull(value, wifi_list::kModes, name); }},
        {"band",
         [](const Json& value, const char* name) { entryOrNull(value, bandChoices(true), name); }},
        {"country",
         [](const Json& value, const char* name) {
             if (!value.is_null()) {
                 countryRowOf(value, name);
             }
         }},
        {"channel", [](const Json& value,
                       const char* name) { numberOf(value, 1, wifi_list::kChannelCount, name); }},
        {"security", [](const Json& value,
                        const char* name) { entryOrNull(value, wifi_list::kEncryptions, name); }},
        {"authentication",
         [](const Json& value, const char* name) {
             entryOrNull(value, wifi_list::kAuthentications, name);
         }},
        {"wep_key_in_use",
         [](const Json& value, const char* name) { numberOf(value, 1, kWepKeyCount, name); }},
        {"wep_key_format",
         [](const Json& value, const char* name) {
             entryOrNull(value, wifi_list::kKeyFormats, name);
         }},
        {"wpa_authentication",
         [](const Json& value, const char* name) {
             entryOrNull(
                 value,
                 entriesOfAny({wpaAuthenticationChoices(WpaAuthenticationList::Personal),
                               wpaAuthenticationChoices(WpaAuthenticationList::Enterprise)}),
                 name);
         }},
        {"dhcp",
         [](const Json& value, const char* name) {
             if (!value.is_boolean()) {
                 failField(name,
                           text(QT_TRANSLATE_NOOP("korrin::cli", "true or false is expected.")));
             }
         }},
        {"ip", [](const Json& value, const char* name) { addressOf(value, name); }},
        {"subnet_mask", [](const Json& value, const char* name) { addressOf(value, name); }},
        {"gateway", [](const Json& value, const char* name) { addressOf(value, name); }},
        {"dns", [](const Json& value, const char* name) { addressOf(value, name); }},
        {"tcp_port",
         [](const Json& value, const char* name) {
             if (!value.is_number_integer() || value.get<long long>() < 0 ||
                 value.get<long long>() > 0xFFFF) {
                 const SaveRefusal refusal{ModuleSaveRefusal::TcpPortOutOfRange};
                 failBadInput(std::string(name) + ": " + refusalText(refusal));
             }
         }},
    };
    return checks;
}

// The 802.1X texts take the same rule on every module.
void checkEnterpriseText(const std::string& name, const Json& value) {
    static const std::pair<const char*, ModuleField> texts[] = {
        {"eap_identity", ModuleField::EapIdentity},
        {"ca_certificate_file", ModuleField::CaCertificateFile},
        {"client_certificate_file", ModuleField::ClientCertificateFile},
        {"private_key_file", ModuleField::PrivateKeyFile},
    };
    for (const auto& [textName, field] : texts) {
        if (name == textName) {
            std::string bytes;
            setEnterpriseText(bytes, field, stringOf(value, textName), textName);
        }
    }
}

}  // namespace

void checkProfile(const Json& profile, const ModuleSecrets& secrets) {
    checkNames(profile);
    for (const auto& [name, value] : profile.items()) {
        for (const auto& [checkedName, check] : valueChecks()) {
            if (name == checkedName) {
                check(value, checkedName);
            }
        }
        checkEnterpriseText(name, value);
    }
    if (secrets.eapPassword) {
        std::string bytes;
        setEnterpriseText(bytes, ModuleField::EapPassword, *secrets.eapPassword, "eap_password");
    }
}

Json profileOf(const ModuleForm& form, const WiFiModuleProgramState& state) {
    Json profile = Json::object();
    for (const ProfileField& field : profileFields()) {
        if (field.shown(form, state)) {
            profile[field.name] = field.get(form, state);
        }
    }
    return profile;
}

void applyProfile(const Json& profile, const ModuleSecrets& secrets, WiFiModuleProgramState& state,
                  ModuleForm& form) {
    checkNames(profile);
    FormEdit edit{state, form};
    for (const ProfileField& field : profileFields()) {
        if (field.access == Access::Secret) {
            if (const std::optional<std::string>& secret = secrets.*field.secret) {
                field.set(edit, *secret, field.name);
            }
            continue;
        }
        const auto given = profile.find(field.name);
        if (field.access == Access::ReadOnly || given == profile.end() ||
            sameValue(field.get(form, state), *given)) {
            continue;
        }
        field.set(edit, *given, field.name);
    }
}

namespace {

ModuleSecrets secretsFrom(const Json& secrets, const std::string& source) {
    if (!secrets.is_object()) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1: a JSON object of secrets is expected.")),
            {source}));
    }
    ModuleSecrets read;
    for (const auto& [name, value] : secrets.items()) {
        const ProfileField* field = fieldNamed(name);
        if (field == nullptr || field->access != Access::Secret || !value.is_string()) {
            // The value is a secret: only the name is shown.
            failBadInput(withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli",
                                       "%1: \"%2\" is no secret of the Wi-Fi module (wep_key, "
                                       "wpa_key, eap_password, each a text).")),
                {source, name}));
        }
        read.*field->secret = value.get<std::string>();
    }
    return read;
}

}  // namespace

// The profile field a refusal of Save is about, as a message's prefix.
std::string fieldPrefixOf(const SaveRefusal& refusal) {
    if (refusal.field) {
        return textFieldName(*refusal.field) + ": ";
    }
    switch (refusal.reason) {
        case ModuleSaveRefusal::SsidTooLong:
            return "ssid: ";
        case ModuleSaveRefusal::WepKeyTooLong:
        case ModuleSaveRefusal::WepKeyLengthMismatch:
            return "wep_key: ";
        case ModuleSaveRefusal::WpaKeyTooLong:
        case ModuleSaveRefusal::WpaKeyOutOfRange:
            return "wpa_key: ";
        case ModuleSaveRefusal::TcpPortOutOfRange:
            return "tcp_port: ";
        case ModuleSaveRefusal::SubnetMaskWithGap:
            return "subnet_mask: ";
        case ModuleSaveRefusal::NoCountryChannel:
            return "country_channel: ";
        case ModuleSaveRefusal::NotStorable:
        case ModuleSaveRefusal::TextTooLong:
        case ModuleSaveRefusal::TextHoldsSpace:
        case ModuleSaveRefusal::ControlCharacter:
            break;
    }
    return {};
}

std::string refusalText(const SaveRefusal& refusal) {
    return saveRefusalMessage(refusal,
                              [](const TranslatableText& text) { return windowText(text); });
}

ModuleSecrets readSecrets(std::istream& in, const std::string& source) {
    return secretsFrom(readJson(in, source, JsonFileKind::WiFiSecrets), source);
}

ModuleSecrets readSecrets(const std::string& path) {
    return secretsFrom(readJsonFile(path, JsonFileKind::WiFiSecrets), path);
}

namespace {

Json profileFrom(Json profile, const std::string& source) {
    if (!profile.is_object()) {
        failBadInput(source + ": " +
                     text(QT_TRANSLATE_NOOP("korrin::cli",
                                            "A Wi-Fi profile is a JSON object of named fields.")));
    }
    return profile;
}

}  // namespace

Json readProfile(std::istream& in, const std::string& source) {
    return profileFrom(readJson(in, source, JsonFileKind::WiFiProfile), source);
}

Json readProfile(const std::string& path) {
    return profileFrom(readJsonFile(path, JsonFileKind::WiFiProfile), path);
}

}  // namespace korrin::cli
