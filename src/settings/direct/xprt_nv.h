// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "settings/direct/xprt_page.h"
#include "settings/logo/logo_download.h"
#include "settings/logo/nv_bitmap.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace korrin {

class LogoView;

// The NV logo page: up to six bitmap files in a list, each read when it is chosen and kept as
// read, shown as the original picture and as the dots the printer will print; a download stores
// them all in the printer, in list order; a stored logo prints in one of four sizes; all stored
// logos can be deleted. A file that cannot be a logo is refused with its reason and never listed.
class CXprtNV : public XprtPage {
    Q_OBJECT

public:
    // Asks for the bitmap file to add; empty when cancelled.
    using OpenFileChooser = std::function<QString()>;

    explicit CXprtNV(QWidget* parent = nullptr);

    // Replaces the system's open-file dialog.
    void setOpenFileChooser(OpenFileChooser chooser);

signals:
    // Stores the logos in the printer over one connection, logo n being the n-th of the list.
    void downloadRequested(const std::vector<logo::LogoRaster>& logos);

private:
    QWidget* createPreviews();
    QWidget* createFileColumn();
    QWidget* createSizeGroup();
    QWidget* createPrintGroup();
    QWidget* createStoreButtons();

    void openFile();
    void showRefusal(const logo::BitmapError& error);
    void showEntry(int row);
    void download();
    void showMemoryOverflow(const logo::LogoMemoryOverflow& overflow);

    OpenFileChooser m_chooseOpenFile;
    // The pictures as read, in list order: what is previewed is what is sent.
    std::vector<logo::BitmapImage> m_images;
    logo::CNVBitmap m_converter;
    LogoView* m_original = nullptr;
    LogoView* m_dots = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_openButton = nullptr;
    QLabel* m_width = nullptr;
    QLabel* m_height = nullptr;
    QButtonGroup* m_modes = nullptr;
    QComboBox* m_logoNumber = nullptr;
};

}  // namespace korrin
