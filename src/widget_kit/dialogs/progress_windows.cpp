// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/dialogs/progress_windows.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace korrin {
namespace {

// Builds the modeless progress windows on one shared base. Each subclass only passes its title,
// texts and object names to a base constructor, which creates the label and the bar; the opener
// then moves the bar through setRange and setPosition.
constexpr int kWindowWidth = 320;

}  // namespace

// The number of strings selects the constructor: with three, the second is the label's object
// name; with four, it is the label's text.
ProgressWindow::ProgressWindow(const QString& title, const QString& labelName,
                               const QString& barName, QWidget* parent)
    : ProgressWindow(title, tr("Please wait a minite ......"), labelName, barName, parent) {}

ProgressWindow::ProgressWindow(const QString& title, const QString& labelText,
                               const QString& labelName, const QString& barName, QWidget* parent)
    : QDialog(parent), m_bar(new QProgressBar(this)) {
    setWindowTitle(title);
    setModal(false);
    auto* label = new QLabel(labelText, this);
    label->setObjectName(labelName);
    m_bar->setObjectName(barName);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    setFixedWidth(kWindowWidth);
}

void ProgressWindow::setRange(int minimum, int maximum) {
    m_bar->setRange(minimum, maximum);
}

// QProgressBar ignores a value outside its range, so setRange has to come first: in the default
// range of 0 to 100, position 4096 would leave the bar where it was.
void ProgressWindow::setPosition(int position) {
    m_bar->setValue(position);
    m_bar->repaint();
}

CReadingProgress::CReadingProgress(QWidget* parent)
    : ProgressWindow(tr("Reading Progress..."), QStringLiteral("1089"), QStringLiteral("1090"),
                     parent) {}

// The label has the higher number here, the reverse of CReadingProgress; the base expects the
// label's name before the bar's.
CWriteProgress::CWriteProgress(QWidget* parent)
    : ProgressWindow(tr("Writing Progress..."), QStringLiteral("1094"), QStringLiteral("1093"),
                     parent) {}

CLogoDownloadProgress::CLogoDownloadProgress(QWidget* parent)
    : ProgressWindow(
          tr("Downloading NV Logos..."), tr("Storing the logos in the printer. Please wait ......"),
          QStringLiteral("logoDownloadLabel"), QStringLiteral("logoDownloadBar"), parent) {}

CFirmwareUploadProgress::CFirmwareUploadProgress(QWidget* parent)
    : ProgressWindow(tr("Downloading Firmware..."),
                     tr("Sending the firmware to the printer. Please wait ......"),
                     QStringLiteral("firmwareUploadLabel"), QStringLiteral("firmwareUploadBar"),
                     parent) {}

}  // namespace korrin
