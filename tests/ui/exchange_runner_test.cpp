// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QWidget>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ui_test_support.h"
#include "widget_kit/exchange_runner.h"

namespace korrin::test {
namespace {

using namespace std::chrono_literals;

// A window with one button that starts exchanges; it counts its paint events.
class Window : public QWidget {
public:
    Window() : button(new QPushButton(QStringLiteral("Start"), this)) {}

    QPushButton* button;
    ExchangeRunner* runner = new ExchangeRunner(this, {button});
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Work that runs until the test releases it, or gives up within 10 s when it runs on the test's
// own thread by mistake.
struct HeldWork {
    std::shared_ptr<QSemaphore> release = std::make_shared<QSemaphore>();
    auto work(int result) const {
        return [release = release, result] {
            release->tryAcquire(1, 10000);
            return result;
        };
    }
};

TEST(ExchangeRunner, HandsTheResultToTheOwnersThreadAndIsBusyMeanwhile) {
    Window window;
    HeldWork held;
    std::optional<int> delivered;
    QThread* deliveredOn = nullptr;

    const bool started = window.runner->start(
        [release = held.release, uiThread = QThread::currentThread()] {
            release->acquire();
            return QThread::currentThread() != uiThread ? 42 : -1;
        },
        [&](int result) {
            delivered = result;
            deliveredOn = QThread::currentThread();
        });

    EXPECT_TRUE(started);
    EXPECT_TRUE(window.runner->busy());
    EXPECT_FALSE(window.button->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    held.release->release();
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }, 10000));
    EXPECT_EQ(*delivered, 42);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window.runner->busy());
    EXPECT_TRUE(window.button->isEnabled());
}

TEST(ExchangeRunner, RefusesASecondExchangeWhileOneRuns) {
    Window window;
    HeldWork held;
    std::vector<int> delivered;
    std::atomic<bool> secondRan = false;
    const auto record = [&](int result) { delivered.push_back(result); };

    ASSERT_TRUE(window.runner->start(held.work(1), record));
    EXPECT_FALSE(window.runner->start(
        [&] {
            secondRan = true;
            return 2;
        },
        record));
    held.release->release();
    ASSERT_TRUE(waitUntil([&] { return !window.runner->busy(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(delivered, std::vector<int>{1});

    // Once the first has ended, the next one runs.
    held.release->release();
    ASSERT_TRUE(window.runner->start(held.work(3), record));
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }, 10000));
    EXPECT_EQ(delivered.back(), 3);
}

TEST(ExchangeRunner, StaysBusyUntilTheResultIsHandedOverAfterItsDelay) {
    Window window;
    std::optional<int> delivered;
    ASSERT_TRUE(
        window.runner->start([] { return 5; }, [&](int result) { delivered = result; }, 200ms));

    // The cursor goes as soon as the work has ended; the window stays busy for the delay.
    ASSERT_TRUE(waitUntil([] { return QApplication::overrideCursor() == nullptr; }, 10000));
    EXPECT_FALSE(delivered.has_value());
    EXPECT_TRUE(window.runner->busy());
    EXPECT_FALSE(window.button->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }, 10000));
    EXPECT_FALSE(window.runner->busy());
    EXPECT_TRUE(window.button->isEnabled());
}

TEST(ExchangeRunner, ForwardsProgressToTheUserInterfaceThreadInOrder) {
    QObject target;
    std::vector<int> shown;
    bool shownOffThread = false;
    const auto forward = ExchangeRunner::forwardTo(&target, [&](QObject&, int step) {
        shownOffThread |= QThread::currentThread() != qApp->thread();
        shown.push_back(step);
    });
    std::vector<int> sent(50);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<int>(i);
    }

    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int step : sent) {
            forward(step);
        }
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(waitUntil([&] { return shown.size() == sent.size(); }, 10000));
    EXPECT_EQ(shown, sent);
    EXPECT_FALSE(shownOffThread);
}

TEST(ExchangeRunner, DropsProgressOnceItsTargetHasGone) {
    auto target = std::make_unique<QObject>();
    int shown = 0;
    const auto forward = ExchangeRunner::forwardTo(target.get(), [&](QObject&, int) { ++shown; });

    forward(1);  // queued while the target still lives
    target.reset();
    forward(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
}

TEST(ExchangeRunner, AnOwnerDestroyedFirstWaitsForTheWorkAndGetsNoResult) {
    // Destroyed while the work runs, and while the result waits out its delay.
    for (const auto resultDelay : {0ms, 5000ms}) {
        SCOPED_TRACE(resultDelay.count());
        auto owner = std::make_unique<Window>();
        QSemaphore started;
        std::atomic<bool> workEnded = false;
        bool delivered = false;

        owner->runner->start(
            [&] {
                started.release();
                QThread::msleep(200);
                workEnded = true;
                return std::make_unique<int>(1);  // results may be move-only
            },
            [&](const std::unique_ptr<int>&) { delivered = true; }, resultDelay);

        started.acquire();
        if (resultDelay.count() != 0) {
            ASSERT_TRUE(waitUntil([] { return QApplication::overrideCursor() == nullptr; }));
        }
        owner.reset();
        EXPECT_TRUE(workEnded);
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(ExchangeRunner, TheWindowRepaintsWhileAnExchangeRuns) {
    Window window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HeldWork held;
    auto workEnded = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    ASSERT_TRUE(window.runner->start(
        [work = held.work(0), workEnded] {
            const int result = work();
            *workEnded = true;
            return result;
        },
        [&](int) { delivered = true; }));

    const int paintsBefore = window.paints;
    window.update();
    EXPECT_TRUE(waitUntil([&] { return window.paints > paintsBefore; }, 3000));
    EXPECT_FALSE(*workEnded);
    held.release->release();
    ASSERT_TRUE(waitUntil([&] { return delivered; }, 10000));
}

}  // namespace
}  // namespace korrin::test
