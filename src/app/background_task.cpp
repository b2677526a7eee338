// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/background_task.h"

#include <QApplication>

namespace korrin {

BackgroundThread::BackgroundThread(std::function<void()> work, QObject* owner)
    : QThread(owner), m_work(std::move(work)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BackgroundThread::~BackgroundThread() {
    wait();
    restoreCursor();
}

void BackgroundThread::restoreCursor() {
    if (m_cursorShown) {
        m_cursorShown = false;
        QApplication::restoreOverrideCursor();
    }
}

void BackgroundThread::run() {
    m_work();
}

}  // namespace korrin
