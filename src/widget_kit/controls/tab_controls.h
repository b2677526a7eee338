// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <QTabWidget>
#include <utility>
#include <vector>

namespace korrin {

// A tab control that owns the pages of a settings window. The visible page always follows the
// selected tab, whether the mouse, the keyboard or the program selected it.
class PagedTabControl : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPages = 4;

    using PageList = std::vector<std::pair<QString, QWidget*>>;

    explicit PagedTabControl(QWidget* parent = nullptr);

    // Replaces the pages (deleting the previous ones) with the given (tab caption, page) pairs and
    // shows the first. The control owns the pages; pages beyond the fourth are deleted unused.
    void setPages(PageList pages);

    int visiblePageIndex() const { return currentIndex(); }
    int pageCount() const { return count(); }
};

// The tab control of the command-string settings window.
class CMyTabCtrl : public PagedTabControl {
    Q_OBJECT

public:
    using PagedTabControl::PagedTabControl;
};

// The tab control of the direct-command settings window.
class CXprtTabCtrl : public PagedTabControl {
    Q_OBJECT

public:
    using PagedTabControl::PagedTabControl;
};

}  // namespace korrin
