// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QApplication>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

#include "app/background_task.h"
#include "ui_test_support.h"

namespace korrin::test {
namespace {

TEST(RunInBackground, HandsTheResultToTheOwnersThreadAndShowsTheWaitCursorMeanwhile) {
    QObject owner;
    QSemaphore release;
    std::optional<int> delivered;
    QThread* deliveredOn = nullptr;

    runInBackground(
        &owner,
        [&release, uiThread = QThread::currentThread()] {
            release.acquire();
            return QThread::currentThread() != uiThread ? 42 : -1;
        },
        [&](int result) {
            delivered = result;
            deliveredOn = QThread::currentThread();
        });

    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    release.release();
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }, 10000));
    EXPECT_EQ(*delivered, 42);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RunInBackground, AnOwnerDestroyedFirstWaitsForTheWorkAndGetsNoResult) {
    auto owner = std::make_unique<QObject>();
    QSemaphore started;
    std::atomic<bool> workEnded = false;
    bool delivered = false;

    runInBackground(
        owner.get(),
        [&] {
            started.release();
            QThread::msleep(200);
            workEnded = true;
            return std::make_unique<int>(1);  // results may be move-only
        },
        [&](const std::unique_ptr<int>&) { delivered = true; });

    started.acquire();
    owner.reset();
    EXPECT_TRUE(workEnded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace korrin::test
