#include "tests/support/ScrollBarParts.h"
#include "toolkit/ScrollBar.h"

#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using toolkit::TScrollBar;
using toolkit::TScrollCode;

namespace {

// Records what the scroll handler saw: the code and the stored position.
struct Notification {
    TScrollCode code;
    int storedPosition;
};

class ScrollBarFixture : public testing::Test {
public:
    void SetUp() override
    {
        bar.setOrientation(Qt::Vertical);
        bar.setRange(1, 551);
        bar.setPosition(300);
        bar.resize(16, 551);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        QObject::connect(&bar, &TScrollBar::scroll, [this](TScrollCode code, int) {
            seen.push_back({code, bar.position()});
        });
        QObject::connect(&bar, &TScrollBar::change, [this] { ++changes; });
    }

    QPoint centreOf(QStyle::SubControl part) { return testing_support::scrollBarPart(bar, part).center(); }

    TScrollBar bar;
    std::vector<Notification> seen;
    int changes = 0;
};

}  // namespace

TEST_F(ScrollBarFixture, ArrowClickIsSeenFirstAtTheOldPositionThenAtTheNewOne)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.front().code, toolkit::scLineDown);
    EXPECT_EQ(seen.front().storedPosition, 300);
    EXPECT_EQ(seen.back().code, toolkit::scEndScroll);
    EXPECT_EQ(seen.back().storedPosition, 301);
}

TEST_F(ScrollBarFixture, EveryGestureEndsWithTheFinalPosition)
{
    const struct {
        const char* gesture;
        std::function<void(ScrollBarFixture&)> perform;
    } gestures[] = {
        {"track click",
         [](ScrollBarFixture& f) {
             QTest::mouseClick(&f.bar, Qt::LeftButton, {}, f.centreOf(QStyle::SC_ScrollBarSubPage));
         }},
        {"key", [](ScrollBarFixture& f) { QTest::keyClick(&f.bar, Qt::Key_Up); }},
        {"wheel",
         [](ScrollBarFixture& f) {
             QWheelEvent wheel(QPointF(8, 200), f.bar.mapToGlobal(QPointF(8, 200)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&f.bar, &wheel);
         }},
        {"thumb drag",
         [](ScrollBarFixture& f) {
             const QPoint thumb = f.centreOf(QStyle::SC_ScrollBarSlider);
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, thumb);
             QTest::mouseMove(&f.bar, thumb + QPoint(0, 40));
             QTest::mouseMove(&f.bar, thumb + QPoint(0, 80));
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, thumb + QPoint(0, 80));
         }},
    };
    for (const auto& gesture : gestures) {
        seen.clear();
        bar.setPosition(300);
        gesture.perform(*this);
        ASSERT_FALSE(seen.empty()) << gesture.gesture;
        EXPECT_NE(bar.position(), 300) << gesture.gesture;
        EXPECT_EQ(seen.front().storedPosition, 300) << gesture.gesture << ": first notice sees the old position";
        EXPECT_EQ(seen.back().code, toolkit::scEndScroll) << gesture.gesture;
        EXPECT_EQ(seen.back().storedPosition, bar.position()) << gesture.gesture;
    }
}

TEST_F(ScrollBarFixture, SettingFromCodeRunsOnlyTheChangeHandlerAndOnlyOnAChange)
{
    bar.setPosition(300);
    EXPECT_EQ(changes, 0);
    bar.setPosition(400);
    EXPECT_EQ(changes, 1);
    bar.setPosition(10000);
    EXPECT_EQ(bar.position(), 551);
    EXPECT_EQ(changes, 2);
    bar.setPosition(551);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(seen.empty());
}

TEST(HorizontalScrollBar, ArrowKeysFollowTheArrows)
{
    TScrollBar bar;
    bar.setOrientation(Qt::Horizontal);
    bar.setRange(0, 100);
    bar.setPosition(50);
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.position(), 51);
    QTest::keyClick(&bar, Qt::Key_Left);
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(bar.position(), 49);
    QTest::keyClick(&bar, Qt::Key_End);
    EXPECT_EQ(bar.position(), 100);
}

// Where the keyboard is must be seen: a bar with the focus is drawn
// otherwise than without it, the difference lying on its thumb, in both
// directions (the line selector stands, the region dialogs' bars lie).
TEST(ScrollBarFocus, AFocusedBarShowsItOnItsThumb)
{
    for (const auto& [orientation, size] :
         {std::pair{Qt::Vertical, QSize(16, 551)}, {Qt::Horizontal, QSize(201, 16)}}) {
        SCOPED_TRACE(orientation == Qt::Vertical ? "vertical" : "horizontal");
        QWidget window;
        TScrollBar bar(&window);
        bar.setOrientation(orientation);
        bar.setRange(0, 480);
        bar.setPosition(200);
        bar.setGeometry(QRect(QPoint(0, 0), size));
        QPushButton elsewhere(&window);
        elsewhere.move(0, 560);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        elsewhere.setFocus();
        const QImage unfocused = bar.grab().toImage();
        // Brought there by the keyboard, as the styles show a focus only then.
        QTest::keyClick(&elsewhere, Qt::Key_Tab);
        ASSERT_TRUE(bar.hasFocus());
        const QImage focused = bar.grab().toImage();

        QRect changed;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        EXPECT_FALSE(changed.isEmpty()) << "the focus does not show";
        const QRect thumb = testing_support::scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        EXPECT_TRUE(thumb.contains(changed)) << "drawn off the thumb";
    }
}
