// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "settings/direct/xprt_page.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace korrin::direct {
struct BlackMarkInput;
}

namespace korrin {

// The black-mark page: detection on or off, the sensor sensitivity, the distance between marks,
// the cutting position from the mark (F) and the print position from the cutting position (E),
// and two tests, a sample receipt and a feed to the next cut position. Distances are entered in
// millimetres; every position is checked before anything is sent.
class CXprtBlackMark : public XprtPage {
    Q_OBJECT

public:
    explicit CXprtBlackMark(QWidget* parent = nullptr);

private:
    QWidget* createUseGroup();
    QWidget* createSensitivityGroup();
    QWidget* createTestGroup();
    QWidget* createSettingsGroup();
    void setDistance();
    void setPrintPosition();
    void setCutPosition();
    // Sends an accepted input's command; shows why a refused one was refused.
    void sendInput(const direct::BlackMarkInput& input);

    QComboBox* m_sensitivity = nullptr;
    QLineEdit* m_distance = nullptr;
    QLineEdit* m_cutPosition = nullptr;
    QLineEdit* m_printPosition = nullptr;
    QLabel* m_cutPositionHint = nullptr;
};

}  // namespace korrin
