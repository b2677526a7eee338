// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>

#include "settings/command_string/settings_page.h"

class QComboBox;

namespace korrin {

// The printing options of the PRINTER, WIDTH and OPTION2 records (on the PX207 those the
// ExtendedBlock carries): radio rows in group 1033, drop-down lists in group 1035.
class CPrinterTabOptions : public SettingsPage {
    Q_OBJECT

public:
    explicit CPrinterTabOptions(StoredSettings& settings, QWidget* parent = nullptr);

private:
    QWidget* createRadioGroup();
    QWidget* createListGroup();
    bool anyReductionSelected() const;
    void showPaperReduce();
    void applyModelRules();
    void enableControls(std::span<const char* const> ids, bool enabled);
    void showControls(std::span<const char* const> ids, bool visible);

    void onPaperReduceSelected(int index);
    void onReduceListSelected();
    void storeReduceSelections();

    QComboBox* m_paperReduce = nullptr;
    // Line space, line feed and barcode height reduction.
    std::array<QComboBox*, 3> m_reduceLists{};
};

}  // namespace korrin
