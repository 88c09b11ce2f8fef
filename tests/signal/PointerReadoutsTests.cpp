#include "WorkbenchFixture.h"

#include <QLabel>
#include <QRadioButton>

using namespace signal_tests;

namespace {

class PointerReadouts : public Workbench {
public:
    void SetUp() override
    {
        Workbench::SetUp();
        Bitmap picture(720, 551, toolkit::clWhite);
        picture.setPixel(10, 20, toolkit::rgb(100, 0, 0));
        picture.setPixel(11, 20, toolkit::rgb(0, 0, 100));
        picture.setPixel(12, 20, toolkit::rgb(40, 80, 120));
        openPicture(picture);
    }

    QString readout() const
    {
        return window.Label1->text() + " " + window.Label2->text() + " " + window.Label15->text();
    }
    // A press or move from the window system, at a point of a view.
    QPoint inWindow(QWidget* view, QPoint at) const { return view->mapTo(&window, at); }
};

QRadioButton* TMonitor2::*const kChannels[] = {&TMonitor2::RadioButton1, &TMonitor2::RadioButton2,
                                               &TMonitor2::RadioButton3, &TMonitor2::RadioButton4};

}  // namespace

TEST_F(PointerReadouts, ShowTheChannelOfThePixelAsTheViewShowsItNow)
{
    select(300);  // the marker lies on row 300
    const struct {
        const char* over;
        QPoint at;
        int luminance, red, green, blue;
    } cases[] = {
        {"white", {400, 100}, 254, 255, 255, 255},
        {"pure red 100", {10, 20}, 29, 100, 0, 0},
        {"pure blue 100", {11, 20}, 11, 0, 0, 100},
        {"a mixed colour", {12, 20}, 72, 40, 80, 120},  // 12 + 47.2 + 13.2 = 72.4
        {"the marker", {400, 300}, 0, 0, 0, 0},
        {"left of the marker", {5, 300}, 254, 255, 255, 255},
    };
    for (const auto& c : cases) {
        const int values[] = {c.luminance, c.red, c.green, c.blue};
        for (int channel = 0; channel < 4; ++channel) {
            (window.*kChannels[channel])->click();
            QTest::mouseMove(window.Image1, c.at + QPoint(1, 1));  // a move to the same place is no move
            QTest::mouseMove(window.Image1, c.at);
            EXPECT_EQ(readout(), QStringLiteral("X=%1 Y=%2 L=%3").arg(c.at.x()).arg(c.at.y()).arg(values[channel]))
                << c.over << ", channel " << channel;
        }
    }
}

TEST_F(PointerReadouts, TheProcessedViewReadsItsOwnPicture)
{
    window.Image2->setPicture(Bitmap(720, 551, toolkit::rgb(0, 0, 100)));
    window.Image2->show();
    window.Image1->hide();
    QTest::mouseMove(window.Image2, QPoint(30, 40));
    EXPECT_EQ(readout(), QStringLiteral("X=30 Y=40 L=11"));
}

TEST_F(PointerReadouts, OverTheTraceViewAndTheYReadoutOnlyTheCoordinatesChange)
{
    QTest::mouseMove(window.Image1, QPoint(10, 20));
    QTest::mouseMove(window.Image5, QPoint(50, 60));
    EXPECT_EQ(readout(), QStringLiteral("X=50 Y=60 L=29"));
    QTest::mouseMove(window.Label2, QPoint(3, 4));
    EXPECT_EQ(readout(), QStringLiteral("X=3 Y=4 L=29"));
}

TEST_F(PointerReadouts, WhileAButtonIsHeldMovesOutsideTheViewStillReachIt)
{
    QWindow* screenWindow = window.windowHandle();
    QTest::mousePress(screenWindow, Qt::LeftButton, {}, inWindow(window.Image1, {100, 100}));
    QTest::mouseMove(screenWindow, inWindow(window.Image1, {-3, -4}));
    EXPECT_EQ(readout(), QStringLiteral("X=-3 Y=-4 L=254"));
    QTest::mouseMove(screenWindow, inWindow(window.Image1, {100, 620}));  // over the trace view
    EXPECT_EQ(readout(), QStringLiteral("X=100 Y=620 L=254"));
    QTest::mouseRelease(screenWindow, Qt::LeftButton, {}, inWindow(window.Image1, {100, 620}));

    // Released, the same place belongs to the trace view again.
    QTest::mouseMove(screenWindow, inWindow(window.Image1, {101, 620}));
    const QPoint overTrace = window.Image5->mapFrom(&window, inWindow(window.Image1, {101, 620}));
    EXPECT_EQ(readout(), QStringLiteral("X=%1 Y=%2 L=254").arg(overTrace.x()).arg(overTrace.y()));
}

// Points whose x and y differ, so that an x taken for a y shows.
TEST_F(PointerReadouts, TwoPressesInDifferentViewsMeasureTheDistance)
{
    QTest::mousePress(window.Image1, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(window.MeasurePhase, 1);
    EXPECT_EQ(window.FirstPointX, 100);
    EXPECT_EQ(window.FirstPointY, 40);
    EXPECT_TRUE(window.Label12->isHidden());
    EXPECT_EQ(window.Label12->text(), QStringLiteral("D=107"));  // from the view's corner, unseen
    QTest::mouseRelease(window.Image1, Qt::LeftButton, {}, QPoint(100, 40));

    // 3 across and 4 down; from a first point read the wrong way round, 84.
    QTest::mousePress(window.Image5, Qt::LeftButton, {}, QPoint(103, 44));
    EXPECT_TRUE(window.Label12->isVisible());
    EXPECT_EQ(window.Label12->text(), QStringLiteral("D=5"));
    EXPECT_EQ(window.MeasurePhase, 0);
    QTest::mouseRelease(window.Image5, Qt::LeftButton, {}, QPoint(103, 44));

    QTest::mousePress(window.Image5, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(window.Label12->isHidden()) << "a third press starts a new measurement";
    EXPECT_EQ(window.MeasurePhase, 1);
}

// The right button brings up the context menu, the middle one nothing: no
// press of either, single or double, is a point of the measurement, in any
// view, before its first point or between its two.
TEST_F(PointerReadouts, OnlyTheLeftButtonMeasures)
{
    window.Image2->setPicture(Bitmap(720, 551));
    const QString readoutBefore = readout();
    const auto pressOtherButtons = [this] {
        for (toolkit::TImage* view : {window.Image1, window.Image2, window.Image5})
            for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
                QTest::mousePress(view, button, {}, QPoint(300, 90));
                QTest::mouseRelease(view, button, {}, QPoint(300, 90));
                QTest::mouseDClick(view, button, {}, QPoint(310, 95));
            }
    };
    pressOtherButtons();
    EXPECT_EQ(window.MeasurePhase, 0);
    EXPECT_TRUE(window.Label12->isHidden());
    EXPECT_EQ(readout(), readoutBefore);

    QTest::mouseClick(window.Image1, Qt::LeftButton, {}, QPoint(20, 30));
    const QString distanceAfterFirstPoint = window.Label12->text();
    pressOtherButtons();
    EXPECT_EQ(window.MeasurePhase, 1);
    EXPECT_EQ(window.Label12->text(), distanceAfterFirstPoint);
    EXPECT_TRUE(window.Label12->isHidden());

    // 60 across and 80 down from the first point.
    QTest::mouseClick(window.Image5, Qt::LeftButton, {}, QPoint(80, 110));
    EXPECT_TRUE(window.Label12->isVisible());
    EXPECT_EQ(window.Label12->text(), QStringLiteral("D=100"));
}

TEST_F(PointerReadouts, ADoubleClickMeasuresNoDistance)
{
    window.Image2->setPicture(Bitmap(720, 551));
    window.Image2->show();
    window.Image1->hide();
    // Through the window system, as a person's double click comes: a press,
    // a release, then the double-click event in place of the second press.
    // (QTest's widget overload sends the second press as well.)
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, inWindow(window.Image2, {250, 40}));
    EXPECT_TRUE(window.Label12->isVisible());
    EXPECT_EQ(window.Label12->text(), QStringLiteral("D=0"));
    EXPECT_EQ(window.MeasurePhase, 0);
}

TEST_F(PointerReadouts, OpeningAPictureBetweenThePressesKeepsTheMeasurement)
{
    window.Image1MouseDown(window.Image1, 10, 30);
    testing_support::cancelFileDialog();
    window.OpenClick(nullptr);
    window.Image1MouseDown(window.Image1, 16, 38);
    EXPECT_TRUE(window.Label12->isVisible());
    EXPECT_EQ(window.Label12->text(), QStringLiteral("D=10"));
}
