// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace korrin {

// The thread behind runInBackground: it shows the wait cursor until its result has been handed
// over, and its destruction waits for the work, so an owner that closes while a printer is still
// answering never leaves the work running unowned.
class BackgroundThread final : public QThread {
public:
    BackgroundThread(std::function<void()> work, QObject* owner);
    ~BackgroundThread() override;
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    void restoreCursor();

private:
    void run() override;

    std::function<void()> m_work;
    bool m_cursorShown = true;
};

// Runs work() on a thread of its own, with the wait cursor shown, and then done(result) on the
// thread of owner. If owner is destroyed first, its destruction waits for the work and done is not
// called; work must therefore own everything it uses and never touch owner.
template <typename Work, typename Done>
void runInBackground(QObject* owner, Work work, Done done) {
    using Result = std::invoke_result_t<Work&>;
    // std::function needs a copyable callable; the work may own move-only things such as a link.
    auto sharedWork = std::make_shared<Work>(std::move(work));
    auto result = std::make_shared<Result>();
    auto* thread = new BackgroundThread([sharedWork, result] { *result = (*sharedWork)(); }, owner);
    QObject::connect(thread, &QThread::finished, owner,
                     [thread, result, done = std::move(done)]() mutable {
                         thread->restoreCursor();
                         thread->deleteLater();
                         done(*result);
                     });
    thread->start();
}

}  // namespace korrin
