// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_capture.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "settings/capture/capture_files.h"
#include "settings/capture/capture_texts.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/link_messages.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

// Runs a print data capture on the printer from one page of buttons. A click that needs the
// printer becomes a step handed to the ExchangeRunner, which opens a link for that step alone and
// passes the result to a finish method on the page. Receiving puts the bytes into one buffer
// shared by the whole run, and saving later writes that buffer to disk without contacting the
// printer. The captions number the steps, but nothing here refuses a step taken out of turn.
constexpr int kProgressMaximum = 100;
constexpr int kLengthFontPoints = 9;

// "Error" and "ERROR" stay English in both languages.
QString captionText(CaptureCaption caption) {
    // DataCapture leaves the switch for the translated return below, which also gives every path a
    // value. As there is no default label, a compiler can warn when a new caption has no case.
    switch (caption) {
        case CaptureCaption::Error:
            return QStringLiteral("Error");
        case CaptureCaption::CapitalError:
            return QStringLiteral("ERROR");
        case CaptureCaption::DataCapture:
            break;
    }
    return QCoreApplication::translate("korrin::CPrinterTabCapture", "Data Capture");
}

// The last capture, kept for the run as the printer's captured data is: a settings window opened
// later still saves it. Touched only on the user-interface thread.
std::vector<std::uint8_t>& lastCapture() {
    // The buffer is created empty on the first call. Callers get a reference, so finishReceiving
    // replaces the capture by assigning to the result of the call.
    static std::vector<std::uint8_t> capture;
    return capture;
}

// Blocks until the dialog closes. An empty string means that the user cancelled or chose nothing,
// and save() then does nothing.
QString chooseWithSaveDialog(const QString& proposedName) {
    // No owner window, as the system's save dialog was shown; it asks before overwriting.
    QFileDialog dialog(nullptr, QString(), proposedName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Text Files (*.prn)"), QStringLiteral("All Files (*.*)")});
    // The dialog appends this only to a name typed without an extension: "slip" becomes
    // "slip.prn", while "slip.txt" stays as it is.
    dialog.setDefaultSuffix(QStringLiteral("prn"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

// m_format is a reference, so the object that captureFormatOf returns must outlive the page. Each
// step later takes its own copy of m_session.
CPrinterTabCapture::CPrinterTabCapture(ModelCode model, PrinterSession session, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_format(captureFormatOf(model)),
      m_session(std::move(session)),
      m_chooseSaveFile(chooseWithSaveDialog) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createGroup());
    layout->addStretch();
    // The runner must come after createGroup(), because the button pointers are null until then
    // and the list copies them as they are.
    m_runner =
        new ExchangeRunner(this, {m_enableButton, m_checkEndButton, m_receiveButton, m_saveButton});
}

// The chooser must hold a callable: save() invokes it without a test, and an empty std::function
// throws when called.
void CPrinterTabCapture::setSaveFileChooser(SaveFileChooser chooser) {
    m_chooseSaveFile = std::move(chooser);
}

// Accepting the key stops it here. Passed on, it would travel up to the parent widgets, and a
// QDialog among them closes on Escape.
void CPrinterTabCapture::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The caption reaches tr() as a variable, which the translation tools cannot read, so callers mark
// their literals with QT_TR_NOOP.
QPushButton* CPrinterTabCapture::addButton(const char* id, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(tr(caption), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

QWidget* CPrinterTabCapture::createGroup() {
    auto* group = new CXPGroupBox(tr("Print Data Capture"), this);
    group->setObjectName(QStringLiteral("1432"));
    // Without the Check End step the later steps are numbered one lower.
    const bool checksEnd = m_format.checksEnd;
    m_enableButton = addButton("1434", QT_TR_NOOP("1. Enable Capture"), group);
    m_checkEndButton = addButton("1435", QT_TR_NOOP("2. Check End"), group);
    // The doubled ampersand shows as a single one; alone it would turn the next character into a
    // keyboard shortcut. Both numberings are written out as whole literals so that each can be
    // translated.
    m_receiveButton = addButton("1436",
                                checksEnd ? QT_TR_NOOP("3. Disable Capture && Receive")
                                          : QT_TR_NOOP("2. Disable Capture && Receive"),
                                group);
    m_saveButton =
        addButton("1437", checksEnd ? QT_TR_NOOP("4. Save") : QT_TR_NOOP("3. Save"), group);
    connect(m_enableButton, &QPushButton::clicked, this, &CPrinterTabCapture::enableCapture);
    connect(m_checkEndButton, &QPushButton::clicked, this, &CPrinterTabCapture::checkEnd);
    connect(m_receiveButton, &QPushButton::clicked, this,
            &CPrinterTabCapture::disableCaptureAndReceive);
    connect(m_saveButton, &QPushButton::clicked, this, &CPrinterTabCapture::save);

    auto* label = new QLabel(tr("Received Data Length : "), group);
    label->setObjectName(QStringLiteral("1442"));
    m_length = new QLabel(group);
    m_length->setObjectName(QStringLiteral("1441"));
    m_length->setFont(QFont(QStringLiteral("Courier New"), kLengthFontPoints));
    m_progress = new QProgressBar(group);
    m_progress->setObjectName(QStringLiteral("1445"));
    m_progress->setRange(0, kProgressMaximum);
    m_progress->setValue(0);

    auto* grid = new QGridLayout(group);
    int row = 0;
    for (QPushButton* button : {m_enableButton, m_checkEndButton, m_receiveButton, m_saveButton}) {
        grid->addWidget(button, row++, 0, 1, 2);
    }
    // A hidden button leaves no gap: the later steps move up into its place.
    m_checkEndButton->setVisible(checksEnd);
    // The four buttons have taken rows 0 to 3, the hidden one included, so the label and the
    // length share row 4 and the progress bar gets row 5.
    grid->addWidget(label, row, 0);
    grid->addWidget(m_length, row++, 1);
    grid->addWidget(m_progress, row, 0, 1, 2);
    return group;
}

void CPrinterTabCapture::enableCapture() {
    runStep([](Link& link, const CaptureProgress&) { return EnableCapture(link); },
            &CPrinterTabCapture::finishStep);
}

void CPrinterTabCapture::checkEnd() {
    runStep([](Link& link, const CaptureProgress&) { return CheckEnd(link); },
            &CPrinterTabCapture::finishStep);
}

// Clears the bar before the exchange starts, so that the percentage of an earlier capture does not
// stand there until the first report. The model is copied into the step, which therefore never
// reads the page from the worker thread.
void CPrinterTabCapture::disableCaptureAndReceive() {
    m_progress->setValue(0);
    runStep(
        [model = m_model](Link& link, const CaptureProgress& progress) {
            return DisableCaptureAndReceive(link, model, progress);
        },
        &CPrinterTabCapture::finishReceiving);
}

// The step works on copies of the session and the progress callbacks, and the link is created and
// destroyed inside the worker's call. Only the second lambda touches the page, calling whichever
// finish method the caller named.
void CPrinterTabCapture::runStep(Step step, Finish finish) {
    m_runner->start(
        [session = m_session, step = std::move(step), progress = progressOnPage()] {
            const std::unique_ptr<Link> link = makeLink(session);
            return step(*link, progress);
        },
        [this, finish](const CaptureResult& result) { (this->*finish)(result); });
}

// The receive step reports from its worker thread; the page shows it on its own thread.
CaptureProgress CPrinterTabCapture::progressOnPage() {
    // The order matters: the first callback takes the received length in bytes, the second the
    // percentage for the bar.
    return {
        ExchangeRunner::forwardTo(
            m_length,
            [](QLabel& label, std::uint32_t length) { label.setText(QString::number(length)); }),
        ExchangeRunner::forwardTo(m_progress,
                                  [](QProgressBar& bar, int percent) { bar.setValue(percent); }),
    };
}

// Speaks up only when the link could not be opened, with a text that depends on the kind of
// connection. finishReceiving also comes here for outcomes that have no text of their own.
void CPrinterTabCapture::finishStep(const CaptureResult& result) {
    if (result.outcome == CaptureOutcome::OpenFailed) {
        showMessage(this, captionText(CaptureCaption::Error), linkOpenFailureText(m_session.kind),
                    QString::fromStdString(result.cause));
    }
}

void CPrinterTabCapture::finishReceiving(const CaptureResult& result) {
    // This test must come before the assignment: when the printer sent nothing, the earlier
    // capture stays in the buffer and can still be saved.
    if (result.outcome == CaptureOutcome::NothingSent) {
        return;
    }
    lastCapture() = result.data;
    // A stalled transfer may have left the bar part of the way along, so it goes back to zero.
    if (result.outcome == CaptureOutcome::Stalled) {
        m_progress->setValue(0);
    }
    const CaptureOutcomeText* message = captureOutcomeText(result.outcome);
    if (message == nullptr) {
        finishStep(result);
        return;
    }
    showMessage(this, captionText(message->caption), translated(message->text));
}

// Works on the shared buffer, so it can save what an earlier settings window received. Before the
// first capture that buffer is empty.
void CPrinterTabCapture::save() {
    const QDate today = QDate::currentDate();
    const QString proposedName =
        QString::fromStdString(captureFileName(today.year(), today.month(), today.day()));
    const QString path = m_chooseSaveFile(proposedName);
    if (path.isEmpty()) {
        return;
    }
    // encodeName turns the path into the byte encoding that the file system expects, so names with
    // non-ASCII letters survive the change to std::string.
    const CaptureSaveResult result =
        saveCapture(QFile::encodeName(path).toStdString(), lastCapture());
    if (const TranslatableText* failure = captureSaveFailureText(result.outcome)) {
        // showMessage returns the box it shows, which lets the icon be set to Critical afterwards
        // for this failure alone.
        showMessage(this, captionText(CaptureCaption::CapitalError), translated(*failure),
                    QString::fromStdString(result.cause))
            ->setIcon(QMessageBox::Critical);
    }
}

}  // namespace korrin
