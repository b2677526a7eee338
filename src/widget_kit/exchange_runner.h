// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

namespace korrin {

// The thread of one exchange: it shows the wait cursor until its result has been handed over, and
// its destruction waits for the work, so an owner that closes while a printer is still answering
// never leaves the work running unowned.
class ExchangeThread final : public QThread {
public:
    ExchangeThread(std::function<void()> work, QObject* owner);
    ~ExchangeThread() override;
    ExchangeThread(const ExchangeThread&) = delete;
    ExchangeThread& operator=(const ExchangeThread&) = delete;

    void restoreCursor();

private:
    void run() override;

    std::function<void()> m_work;
    bool m_cursorShown = true;
};

// Runs a window's exchanges with a printer, one at a time, each on a worker thread so the window
// stays live. While one runs the window is busy: the widgets it named are disabled, the wait cursor
// shows until the work ends, and a second exchange is refused. The result is handed to the window
// on its own thread. If the runner's owner is destroyed first, its destruction waits for the work
// and the result is dropped; work must therefore own everything it uses and never touch the owner.
class ExchangeRunner final : public QObject {
    Q_OBJECT

public:
    // busyWidgets are the controls that could start another exchange; the runner enables them
    // again when an exchange has ended.
    explicit ExchangeRunner(QObject* owner, std::initializer_list<QWidget*> busyWidgets = {});

    bool busy() const { return m_busy; }

    // Runs work() on a worker thread and then done(result) on this thread; the window stays busy
    // until done is called, resultDelay after the work has ended (a progress window stays up that
    // long, so its end can be seen). Returns false, and runs nothing, while an exchange runs.
    template <typename Work, typename Done>
    bool start(Work work, Done done, std::chrono::milliseconds resultDelay = {}) {
        if (m_busy) {
            return false;
        }
        using Result = std::invoke_result_t<Work&>;
        // std::function needs a copyable callable; the work may own move-only things such as a
        // link, and its result may be move-only too.
        auto sharedWork = std::make_shared<Work>(std::move(work));
        auto result = std::make_shared<std::optional<Result>>();
        launch([sharedWork, result] { result->emplace((*sharedWork)()); },
               [result, done = std::move(done)] { done(**result); }, resultDelay);
        return true;
    }

    // A callable for the worker thread: each call runs show(*target, arguments...) on the
    // user-interface thread, in the order of the calls, and does nothing once target has gone.
    template <typename Target, typename Show>
    static auto forwardTo(Target* target, Show show) {
        return [target = QPointer<Target>(target), show](auto... arguments) {
            QMetaObject::invokeMethod(
                qApp,
                [target, show, arguments...] {
                    if (target) {
                        show(*target, arguments...);
                    }
                },
                Qt::QueuedConnection);
        };
    }

signals:
    void busyChanged(bool busy);

private:
    void launch(std::function<void()> work, std::function<void()> deliver,
                std::chrono::milliseconds resultDelay);
    void setBusy(bool busy);

    std::vector<QPointer<QWidget>> m_busyWidgets;
    bool m_busy = false;
};

}  // namespace korrin
