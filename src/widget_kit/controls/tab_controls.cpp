// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/controls/tab_controls.h"

namespace korrin {

// Swaps a tab control's whole set of pages, deleting the old ones first.
PagedTabControl::PagedTabControl(QWidget* parent) : QTabWidget(parent) {}

void PagedTabControl::setPages(PageList pages) {
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        // removeTab only takes the page out of the control, so it is deleted separately.
        delete page;
    }
    for (auto& [caption, page] : pages) {
        if (count() < kMaxPages) {
            addTab(page, caption);
        } else {
            delete page;
        }
    }
    setCurrentIndex(0);
}

}  // namespace korrin
