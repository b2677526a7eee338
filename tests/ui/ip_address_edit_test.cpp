// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui_test_support.h"
#include "widget_kit/ip_address_edit.h"

namespace korrin::test {
namespace {

QLineEdit* field(IpAddressEdit& edit, int index) {
    return edit.findChild<QLineEdit*>(QStringLiteral("octet%1").arg(index));
}

// Types text where the keyboard focus is, as a user would.
void typeText(const QString& text) {
    for (const QChar character : text) {
        QTest::keyClick(QApplication::focusWidget(), character.toLatin1());
    }
}

TEST(IpAddressEdit, HoldsFourOctets) {
    IpAddressEdit edit;
    edit.setAddress({10, 0, 255, 7});
    EXPECT_EQ(edit.address(), (IpAddressEdit::Octets{10, 0, 255, 7}));
    EXPECT_EQ(edit.text(), "10.0.255.7");
    EXPECT_EQ(field(edit, 2)->text(), "255");
}

TEST(IpAddressEdit, ReadsABlankFieldAsZero) {
    IpAddressEdit edit;
    edit.setAddress({1, 2, 3, 4});
    field(edit, 1)->clear();
    EXPECT_EQ(edit.text(), "1.0.3.4");
}

TEST(IpAddressEdit, TypingMovesThroughTheFieldsAndRefusesValuesAbove255) {
    IpAddressEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    field(edit, 0)->setFocus();

    // "." ends a field early; a third digit ends it by itself; "6" cannot follow "25".
    typeText(QStringLiteral("10.1722569.4"));
    EXPECT_EQ(edit.text(), "10.172.25.4");
}

}  // namespace
}  // namespace korrin::test
