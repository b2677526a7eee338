// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/exchange_runner.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace korrin {

ExchangeThread::ExchangeThread(std::function<void()> work, QObject* owner)
    : QThread(owner), m_work(std::move(work)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ExchangeThread::~ExchangeThread() {
    wait();
    restoreCursor();
}

void ExchangeThread::restoreCursor() {
    if (m_cursorShown) {
        m_cursorShown = false;
        QApplication::restoreOverrideCursor();
    }
}

void ExchangeThread::run() {
    m_work();
}

ExchangeRunner::ExchangeRunner(QObject* owner, std::initializer_list<QWidget*> busyWidgets)
    : QObject(owner), m_busyWidgets(busyWidgets.begin(), busyWidgets.end()) {}

void ExchangeRunner::launch(std::function<void()> work, std::function<void()> deliver,
                            std::chrono::milliseconds resultDelay) {
    setBusy(true);
    // A child of the runner: the owner's destruction destroys it, which waits for the work.
    auto* thread = new ExchangeThread(std::move(work), this);
    connect(thread, &QThread::finished, this,
            [this, thread, deliver = std::move(deliver), resultDelay] {
                thread->restoreCursor();
                thread->deleteLater();
                const auto finish = [this, deliver] {
                    setBusy(false);
                    deliver();
                };
                if (resultDelay.count() == 0) {
                    finish();
                } else {
                    QTimer::singleShot(resultDelay, this, finish);
                }
            });
    thread->start();
}

void ExchangeRunner::setBusy(bool busy) {
    m_busy = busy;
    // Children keep their own enabled state and get it back when their parent is enabled again.
    for (const QPointer<QWidget>& widget : m_busyWidgets) {
        if (widget) {
            widget->setEnabled(!busy);
        }
    }
    emit busyChanged(busy);
}

}  // namespace korrin
