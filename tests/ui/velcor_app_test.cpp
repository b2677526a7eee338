// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace korrin::test {
namespace {

// The program is built at the top of the build tree, two folders above this test.
QString korrinProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../korrin");
}

TEST(KorrinProgram, AcceptsTheAutomationSwitchesAndStillShowsItsWindow) {
    ASSERT_TRUE(QFileInfo(korrinProgram()).isExecutable()) << korrinProgram().toStdString();
    for (const char* automationSwitch :
         {"-Embedding", "/Embedding", "-Automation", "/Automation"}) {
        SCOPED_TRACE(automationSwitch);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(korrinProgram(), {QString::fromLatin1(automationSwitch)});
        ASSERT_TRUE(program.waitForStarted(10000));

        // The program ends only when its main window closes; a refused switch would end it now.
        EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
        program.kill();
        program.waitForFinished(10000);
    }
}

// The program says which setting is wrong, in a message box and on standard error, and does not
// go on with the built-in mask.
TEST(KorrinProgram, AnInvalidMaskSettingIsAnErrorAtStart) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("KORRIN_FIRMWARE_GUARD_MASK"), QStringLiteral("6D2EB417"));
    program.setProcessEnvironment(environment);
    program.start(korrinProgram(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray expected =
        "korrin: KORRIN_FIRMWARE_GUARD_MASK must be exactly 10 hexadecimal digits, or unset for "
        "the built-in mask.\n";
    program.setReadChannel(QProcess::StandardError);
    QByteArray said;
    while (!said.contains(expected) && program.waitForReadyRead(10000)) {
        said += program.readAllStandardError();
    }
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    program.kill();
    program.waitForFinished(10000);
}

}  // namespace
}  // namespace korrin::test
