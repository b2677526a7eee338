// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/ip_address_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace korrin {
namespace {

constexpr int kOctetDigits = 3;
constexpr int kFieldWidth = 32;

QLineEdit* makeOctetField(int field, QWidget* parent) {
    static const QRegularExpression octet(QStringLiteral("25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d|"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("octet%1").arg(field));
    edit->setValidator(new QRegularExpressionValidator(octet, edit));
    edit->setMaxLength(kOctetDigits);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->setFixedWidth(kFieldWidth);
    return edit;
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
    // One sunken edit to the eye, like a single line edit.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int field = 0; field < static_cast<int>(m_fields.size()); ++field) {
        if (field > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        QLineEdit* edit = makeOctetField(field, this);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, field] { moveOnWhenFull(field); });
        connect(edit, &QLineEdit::textEdited, this, &IpAddressEdit::addressEdited);
        layout->addWidget(edit);
        m_fields[field] = edit;
    }
    setFocusProxy(m_fields.front());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IpAddressEdit::setAddress(const Octets& address) {
    for (std::size_t field = 0; field < m_fields.size(); ++field) {
        m_fields[field]->setText(QString::number(address[field]));
    }
}

IpAddressEdit::Octets IpAddressEdit::address() const {
    Octets address{};
    for (std::size_t field = 0; field < m_fields.size(); ++field) {
        address[field] = static_cast<std::uint8_t>(m_fields[field]->text().toUInt());
    }
    return address;
}

bool IpAddressEdit::isComplete() const {
    return std::ranges::none_of(m_fields,
                                [](const QLineEdit* field) { return field->text().isEmpty(); });
}

QString IpAddressEdit::text() const {
    const Octets octets = address();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(octets[0])
        .arg(octets[1])
        .arg(octets[2])
        .arg(octets[3]);
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Period) {
        const auto field = std::find(m_fields.begin(), m_fields.end(), watched);
        if (field != m_fields.end()) {
            moveToNextField(static_cast<int>(field - m_fields.begin()));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressEdit::moveToNextField(int field) {
    if (field + 1 < static_cast<int>(m_fields.size())) {
        QLineEdit* next = m_fields[field + 1];
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
}

void IpAddressEdit::moveOnWhenFull(int field) {
    if (m_fields[field]->text().size() == kOctetDigits) {
        moveToNextField(field);
    }
}

}  // namespace korrin
