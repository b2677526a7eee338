// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/controls/wnd_image.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

// The smallest rectangle holding every pixel of image that matches.
QRect inkBounds(const QImage& image, const std::function<bool(QColor)>& matches) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixelColor(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

bool isDark(QColor color) {
    return color.red() < 128 && color.green() < 128 && color.blue() < 128;
}

bool isRed(QColor color) {
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

QIcon solidIcon(const QColor& color) {
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// ---- imageDestination ----

struct DestinationCase {
    const char* name;
    int mode;
    int hAlign;
    int vAlign;
    QRect expected;
};

void PrintTo(const DestinationCase& c, std::ostream* out) {
    *out << c.name;
}

// Client 200 x 100, bitmap 50 x 40: width ratio 4, height ratio 2.5.
const DestinationCase kDestinationCases[] = {
    {"ZoomedByBothFactors", 1, 2, 2, QRect(0, 0, 100, 60)},
    {"NaturalTopLeft", 2, 2, 2, QRect(0, 0, 50, 40)},
    {"NaturalCentred", 2, 3, 3, QRect(75, 30, 50, 40)},
    {"NaturalBottomRight", 2, 4, 4, QRect(150, 60, 50, 40)},
    {"StretchedToClient", 3, 3, 3, QRect(0, 0, 200, 100)},
    {"FitWidthOverflowsVerticallyCentred", 4, 2, 3, QRect(0, -30, 200, 160)},
    {"FitHeightRight", 5, 4, 2, QRect(75, 0, 125, 100)},
    {"FitWholeCentred", 6, 3, 3, QRect(37, 0, 125, 100)},
    {"FillClientBottom", 7, 3, 4, QRect(0, -60, 200, 160)},
    {"WholeClientIgnoresAlignment", 8, 4, 4, QRect(0, 0, 200, 100)},
};

class ImageDestinationTest : public testing::TestWithParam<DestinationCase> {};

TEST_P(ImageDestinationTest, PlacesBitmapByModeAndAlignment) {
    const DestinationCase& c = GetParam();
    EXPECT_EQ(
        imageDestination(QSize(200, 100), QSize(50, 40), c.mode, c.hAlign, c.vAlign, 2.0, 1.5),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ImageDestinationTest, testing::ValuesIn(kDestinationCases),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(ImageDestination, EmptyClientOrBitmapGivesEmptyRect) {
    for (int mode = 1; mode <= 8; ++mode) {
        EXPECT_TRUE(imageDestination(QSize(0, 100), QSize(50, 40), mode, 3, 3, 1, 1).isEmpty());
        EXPECT_TRUE(imageDestination(QSize(200, 0), QSize(50, 40), mode, 3, 3, 1, 1).isEmpty());
        EXPECT_TRUE(imageDestination(QSize(200, 100), QSize(), mode, 3, 3, 1, 1).isEmpty());
    }
}

// ---- CWndImage ----

QPixmap bitmapOfSize(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::blue);
    return pixmap;
}

TEST(WndImage, ModeOutsideOneToEightBecomesNatural) {
    CWndImage image;
    const std::map<int, int> expected = {{5, 5}, {0, 2}, {9, 2}, {-1, 2}, {8, 8}, {1, 1}};
    for (const auto& [requested, mode] : expected) {
        image.SetMode(7);
        image.SetMode(requested);
        EXPECT_EQ(image.mode(), mode) << "requested " << requested;
    }
}

TEST(WndImage, AlignmentIgnoresValuesOutsideTwoToFourPerAxis) {
    CWndImage image;
    image.resize(200, 100);
    image.SetBitmap(bitmapOfSize(50, 40));

    image.SetAlignment(5, 4);
    EXPECT_EQ(image.horizontalAlignment(), 2);
    EXPECT_EQ(image.verticalAlignment(), 4);
    EXPECT_EQ(image.destination(), QRect(0, 60, 50, 40));

    image.SetAlignment(3, 9);
    EXPECT_EQ(image.horizontalAlignment(), 3);
    EXPECT_EQ(image.verticalAlignment(), 4);
    EXPECT_EQ(image.destination(), QRect(75, 60, 50, 40));
}

TEST(WndImage, FitWholeModeKeepsProportionsWhenResized) {
    CWndImage image;
    image.SetBitmap(bitmapOfSize(40, 20));
    image.SetMode(6);
    for (const QSize& size : {QSize(400, 100), QSize(100, 400), QSize(333, 222), QSize(81, 40)}) {
        image.resize(size);
        const QRect destination = image.destination();
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(destination)) << destination.width();
        EXPECT_NEAR(destination.width(), 2.0 * destination.height(), 1.0)
            << size.width() << "x" << size.height();
        EXPECT_TRUE(destination.width() == size.width() || destination.height() == size.height());
    }
}

TEST(WndImage, AttachTakesThePlaceholdersPlaceAndPictureInFitWholeMode) {
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* placeholder = new QLabel(&dialog);
    placeholder->setObjectName("1103");
    placeholder->setPixmap(bitmapOfSize(60, 30));
    layout->addWidget(placeholder);
    dialog.resize(300, 200);
    dialog.show();
    const QRect placeholderGeometry = placeholder->geometry();
    QPointer<QLabel> watched(placeholder);

    auto* image = new CWndImage;
    image->Attach(placeholder);

    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(dialog.findChild<QWidget*>("1103"), image);
    EXPECT_EQ(image->parentWidget(), &dialog);
    EXPECT_EQ(layout->indexOf(image), 0);
    EXPECT_EQ(image->geometry(), placeholderGeometry);
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->mode(), 6);
    EXPECT_EQ(image->bitmap().size(), QSize(60, 30));
    EXPECT_FALSE(image->destination().isEmpty());
}

// ---- CCeButtonST ----

struct ButtonLayoutCase {
    const char* name;
    QRect area;
    QSize icon;
    bool hasCaption;
    int alignment;
    bool pressed;
    QRect expectedIcon;
    QRect expectedCaption;
};

void PrintTo(const ButtonLayoutCase& c, std::ostream* out) {
    *out << c.name;
}

const ButtonLayoutCase kButtonLayoutCases[] = {
    {"CaptionOnlyFillsArea", QRect(1, 1, 118, 38), QSize(), true, 0, false, QRect(),
     QRect(1, 1, 118, 38)},
    {"CaptionOnlyPressed", QRect(1, 1, 118, 38), QSize(), true, 0, true, QRect(),
     QRect(2, 2, 118, 38)},
    {"IconOnlyCentred", QRect(0, 0, 120, 40), QSize(32, 32), false, 0, false, QRect(44, 4, 32, 32),
     QRect()},
    {"IconLeftCaptionRight", QRect(0, 0, 120, 40), QSize(32, 32), true, 0, false,
     QRect(3, 4, 32, 32), QRect(35, 0, 85, 40)},
    {"IconLeftPressed", QRect(0, 0, 120, 40), QSize(32, 32), true, 0, true, QRect(4, 5, 32, 32),
     QRect(36, 1, 85, 40)},
    {"IconAboveCaption", QRect(0, 0, 100, 80), QSize(32, 32), true, 1, false, QRect(34, 3, 32, 32),
     QRect(0, 35, 100, 45)},
    {"IconRightCaptionLeft", QRect(0, 0, 120, 40), QSize(32, 32), true, 2, false,
     QRect(85, 4, 32, 32), QRect(0, 0, 85, 40)},
    {"UnknownAlignmentActsAsLeft", QRect(0, 0, 120, 40), QSize(32, 32), true, 7, false,
     QRect(3, 4, 32, 32), QRect(35, 0, 85, 40)},
};

class ButtonLayoutTest : public testing::TestWithParam<ButtonLayoutCase> {};

TEST_P(ButtonLayoutTest, PlacesIconAndCaption) {
    const ButtonLayoutCase& c = GetParam();
    const ButtonContentLayout layout =
        buttonContentLayout(c.area, c.icon, c.hasCaption, c.alignment, c.pressed);
    EXPECT_EQ(layout.icon, c.expectedIcon);
    EXPECT_EQ(layout.caption, c.expectedCaption);
}

INSTANTIATE_TEST_SUITE_P(Alignments, ButtonLayoutTest, testing::ValuesIn(kButtonLayoutCases),
                         [](const auto& info) { return testing::PrintToString(info.param); });

class ButtonDrawing : public testing::Test {
protected:
    // White face and black text, so ink is easy to find.
    std::unique_ptr<CCeButtonST> makeButton(const QString& caption, QSize size) {
        auto button = std::make_unique<CCeButtonST>(caption);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(palette);
        button->resize(size);
        return button;
    }

    static QImage render(QWidget& widget) { return widget.grab().toImage(); }

    // Dark ink inside the 3D edge, in widget coordinates.
    static QRect captionInk(QWidget& widget) {
        const QRect inside = widget.rect().adjusted(2, 2, -2, -2);
        return inkBounds(render(widget).copy(inside), isDark).translated(inside.topLeft());
    }
};

TEST_F(ButtonDrawing, CaptionWithoutIconIsCentredAndMovesWhenPressed) {
    auto button = makeButton("Read", QSize(120, 40));
    const QRect ink = captionInk(*button);
    ASSERT_FALSE(ink.isEmpty());

    button->resize(160, 80);
    const QRect inkInLarger = captionInk(*button);
    EXPECT_EQ(inkInLarger.topLeft() - ink.topLeft(), QPoint(20, 20));

    button->setDown(true);
    const QRect pressedInk = captionInk(*button);
    EXPECT_EQ(pressedInk.topLeft() - inkInLarger.topLeft(), QPoint(1, 1));
}

TEST_F(ButtonDrawing, IconWithoutCaptionIsCentred) {
    auto button = makeButton(QString(), QSize(100, 50));
    button->SetIcon(solidIcon(Qt::red), 32, 32);
    EXPECT_EQ(inkBounds(render(*button), isRed), QRect(34, 9, 32, 32));
}

TEST_F(ButtonDrawing, IconSitsLeftOfTheCaption) {
    auto button = makeButton("Exit", QSize(140, 50));
    button->SetIcon(solidIcon(Qt::red), 32, 32);
    button->SetFlat(false, true);
    const QImage image = render(*button);
    EXPECT_EQ(inkBounds(image, isRed), QRect(3, 9, 32, 32));
    EXPECT_GT(captionInk(*button).left(), 35);
}

// ---- CXPGroupBox ----

struct GroupCaptionCase {
    int alignment;
    int expectedLeft;
};

TEST(GroupBoxGeometry, CaptionPositionByAlignment) {
    const GroupCaptionCase cases[] = {{0, 10}, {1, 75}, {2, 140}, {3, 10}, {-1, 10}};
    for (const GroupCaptionCase& c : cases) {
        const GroupBoxGeometry geometry =
            groupBoxGeometry(QSize(200, 100), QSize(50, 16), c.alignment);
        EXPECT_EQ(geometry.caption, QRect(c.expectedLeft, 0, 50, 16)) << c.alignment;
        EXPECT_EQ(geometry.frame, QRect(0, 8, 200, 92)) << c.alignment;
    }
}

TEST(GroupBoxDrawing, CaptionIsDrawnInItsColourWhereItsAlignmentPutsIt) {
    CXPGroupBox box("Interface");
    box.resize(240, 80);
    box.SetCaptionTextColor(QColor(255, 0, 0));
    box.SetBold(true);
    const int width = box.width();

    box.SetCaptionAlignment(0);
    const QRect left = inkBounds(box.grab().toImage(), isRed);
    box.SetCaptionAlignment(2);
    const QRect right = inkBounds(box.grab().toImage(), isRed);
    box.SetCaptionAlignment(1);
    const QRect centred = inkBounds(box.grab().toImage(), isRed);

    ASSERT_FALSE(left.isEmpty());
    EXPECT_NEAR(left.left(), 10, 3);
    EXPECT_NEAR(width - 1 - right.right(), 10, 3);
    EXPECT_NEAR(centred.center().x(), width / 2, 3);
    EXPECT_EQ(left.size(), right.size());
}

TEST(GroupBoxFont, BoldSetsWeightAndOtherPropertiesFollowTheDialogFont) {
    QWidget dialog;
    QFont dialogFont("DejaVu Sans", 11);
    dialog.setFont(dialogFont);
    CXPGroupBox box("Caption", &dialog);

    box.SetBold(true);
    EXPECT_EQ(box.captionFont().weight(), 700);
    EXPECT_EQ(box.captionFont().pointSize(), 11);
    box.SetBold(false);
    EXPECT_EQ(box.captionFont().weight(), 400);
    box.SetFontSize(14);
    box.SetItalic(true);
    EXPECT_EQ(box.captionFont().pointSize(), 14);
    EXPECT_TRUE(box.captionFont().italic());
    EXPECT_EQ(box.font().pointSize(), 11);
}

// ---- Tab controls ----

template <typename TabControl>
class TabControlTest : public testing::Test {
protected:
    TabControlTest() {
        control = std::make_unique<TabControl>();
        for (const char* caption : {"Options", "Serial", "Capture"}) {
            auto* page = new QWidget;
            pages.emplace_back(page);
            list.emplace_back(caption, page);
        }
        control->setPages(list);
        control->resize(400, 300);
        control->show();
    }

    // Exactly the page at index is visible.
    void expectOnlyVisible(int index) {
        EXPECT_EQ(control->visiblePageIndex(), index);
        for (int page = 0; page < int(pages.size()); ++page) {
            EXPECT_EQ(pages[page]->isVisible(), page == index) << "page " << page;
        }
    }

    QTabBar* tabBar() { return control->template findChild<QTabBar*>(); }

    std::unique_ptr<TabControl> control;
    std::vector<QPointer<QWidget>> pages;
    PagedTabControl::PageList list;
};

using TabControlTypes = testing::Types<CMyTabCtrl, CXprtTabCtrl>;
TYPED_TEST_SUITE(TabControlTest, TabControlTypes);

TYPED_TEST(TabControlTest, ShowsTheFirstPageAfterSettingPages) {
    EXPECT_EQ(this->control->pageCount(), 3);
    this->expectOnlyVisible(0);
}

TYPED_TEST(TabControlTest, KeyboardSelectionShowsTheMatchingPage) {
    QTest::keyClick(this->tabBar(), Qt::Key_Right);
    this->expectOnlyVisible(1);
    QTest::keyClick(this->control.get(), Qt::Key_Tab, Qt::ControlModifier);
    this->expectOnlyVisible(2);
    QTest::keyClick(this->tabBar(), Qt::Key_Left);
    this->expectOnlyVisible(1);
}

TYPED_TEST(TabControlTest, MouseAndProgramSelectionShowTheMatchingPage) {
    QTabBar* bar = this->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    this->expectOnlyVisible(2);
    this->control->setCurrentIndex(0);
    this->expectOnlyVisible(0);
}

TYPED_TEST(TabControlTest, PagesAreDeletedWithTheControl) {
    this->control.reset();
    for (const QPointer<QWidget>& page : this->pages) {
        EXPECT_TRUE(page.isNull());
    }
}

TYPED_TEST(TabControlTest, NewPagesReplaceAndDeleteTheOldOnesUpToFour) {
    std::vector<QPointer<QWidget>> fresh;
    PagedTabControl::PageList five;
    for (int index = 0; index < 5; ++index) {
        auto* page = new QWidget;
        fresh.emplace_back(page);
        five.emplace_back(QString::number(index), page);
    }
    this->control->setPages(five);

    for (const QPointer<QWidget>& page : this->pages) {
        EXPECT_TRUE(page.isNull());
    }
    EXPECT_EQ(this->control->pageCount(), 4);
    EXPECT_EQ(this->control->visiblePageIndex(), 0);
    EXPECT_TRUE(fresh[4].isNull());
    EXPECT_TRUE(fresh[0]->isVisible());
}

// ---- Icons ----

TEST(Icons, EveryIconIsA32PixelPictureOfItsOwn) {
    const KorrinIcon all[] = {
        KorrinIcon::Serial,    KorrinIcon::Parallel,     KorrinIcon::Usb,
        KorrinIcon::Ethernet,  KorrinIcon::ReadSettings, KorrinIcon::EthernetConfig,
        KorrinIcon::Bluetooth, KorrinIcon::WiFi,         KorrinIcon::Exit,
        KorrinIcon::Ok,        KorrinIcon::Application};
    std::vector<QImage> images;
    for (KorrinIcon icon : all) {
        const QImage image = korrinIcon(icon).pixmap(32, 32).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        const QRect drawn = inkBounds(image, [](QColor color) { return color.alpha() > 0; });
        EXPECT_GT(drawn.width() * drawn.height(), 200) << int(icon);
        for (std::size_t other = 0; other < images.size(); ++other) {
            EXPECT_NE(image, images[other]) << int(icon) << " looks like " << other;
        }
        images.push_back(image);
    }
}

}  // namespace
}  // namespace korrin
