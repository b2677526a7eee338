// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

namespace korrin {

// An IPv4 address entered in four octet fields ("octet0" to "octet3"). A field takes 0 to 255
// only; typing "." or a third digit moves on to the next field.
class IpAddressEdit : public QFrame {
    Q_OBJECT

public:
    using Octets = std::array<std::uint8_t, 4>;

    explicit IpAddressEdit(QWidget* parent = nullptr);

    void setAddress(const Octets& address);
    // A blank field reads as 0.
    Octets address() const;
    // Every field holds a number.
    bool isComplete() const;
    // The address as "%d.%d.%d.%d".
    QString text() const;

signals:
    // The user changed the digits of a field (setAddress does not emit it).
    void addressEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveToNextField(int field);
    void moveOnWhenFull(int field);

    std::array<QLineEdit*, 4> m_fields{};
};

}  // namespace korrin
