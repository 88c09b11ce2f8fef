#include "WorkbenchFixture.h"

#include <QRadioButton>

using namespace signal_tests;

namespace {

constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kGreen = 0x008000;

// Channel values 1..255 that differ from column to column and row to row.
int ramp(int n) { return 1 + (n * 7) % 255; }

TColor rampColour(int x, int y) { return toolkit::rgb(ramp(x + y), ramp(x + y + 85), ramp(x + y + 170)); }

Bitmap rampPicture()
{
    Bitmap picture(720, 551);
    for (int y = 0; y < 551; ++y)
        for (int x = 0; x < 720; ++x)
            picture.setPixel(x, y, rampColour(x, y));
    return picture;
}

// Keeps the lower half of the red values, mirrors the upper half: the two
// curves of a row then meet wherever red is below 128.
TColor foldUpperReds(TColor colour) { return toolkit::redOf(colour) < 128 ? colour : colour ^ 0xFF; }

// The trace view as it should look, painted step by step with the scale's
// own rule.
class ExpectedTrace {
public:
    void points(const std::function<int(int column)>& valueOf, TColor colour)
    {
        for (int column = 6; column <= 719; ++column)
            pixels.setPixel(column, expectedLevel(valueOf(column)), colour);
    }
    void grid()
    {
        for (const int y : {37, 74})
            for (int x = 0; x < 725; ++x)
                pixels.setPixel(x, y, kGreen);
        for (int y = 0; y < 112; ++y)
            for (int x = 70; x <= 700; x += 70)
                pixels.setPixel(x, y, kGreen);
    }

    Bitmap pixels{725, 112, toolkit::clBlack};
};

struct Channel {
    const char* name;
    QRadioButton* TMonitor2::*button;
    int (*of)(TColor);
};

const Channel kColourChannels[] = {
    {"red", &TMonitor2::RadioButton2, toolkit::redOf},
    {"green", &TMonitor2::RadioButton3, toolkit::greenOf},
    {"blue", &TMonitor2::RadioButton4, toolkit::blueOf},
};

class SignalTrace : public Workbench {
public:
    void choose(QRadioButton* TMonitor2::*button) { (window.*button)->click(); }

    void expectTrace(const ExpectedTrace& expected)
    {
        const Bitmap& shown = trace();
        ASSERT_EQ(shown.width(), 725);
        ASSERT_EQ(shown.height(), 112);
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 725; ++x)
                ASSERT_EQ(shown.pixel(x, y), expected.pixels.pixel(x, y)) << "trace pixel " << x << "," << y;
    }
};

}  // namespace

TEST_F(SignalTrace, TheInputSignalIsTheSavedRowInTheChosenChannel)
{
    openPicture(rampPicture());
    for (const Channel& channel : kColourChannels) {
        SCOPED_TRACE(channel.name);
        choose(channel.button);
        select(300);
        QTest::mouseClick(window.Button1, Qt::LeftButton);

        ExpectedTrace expected;
        expected.points([&](int column) { return channel.of(rampColour(column, 300)); }, kYellow);
        expected.grid();
        expectTrace(expected);
        EXPECT_EQ(window.TracedRow, 300);
    }
}

TEST_F(SignalTrace, TheInputSignalHidesTheButtonsAndShowsTheSourceView)
{
    openPicture(rampPicture());
    select(300);
    window.Button1Click(window.Button1);
    EXPECT_TRUE(window.Button1->isHidden());
    EXPECT_FALSE(window.Button1->isEnabled());
    EXPECT_TRUE(window.Button2->isHidden());
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Image1->isVisible());
    EXPECT_TRUE(window.Image2->isHidden());
    EXPECT_EQ(window.Label16->text(), QStringLiteral("Исходное изображение"));
}

TEST_F(SignalTrace, TheLuminanceOfAGreyIsOneBelowItsLevel)
{
    Bitmap picture(720, 551);
    for (int x = 0; x < 720; ++x)
        for (int y = 0; y < 551; ++y)
            picture.setPixel(x, y, toolkit::rgb(ramp(x), ramp(x), ramp(x)));
    openPicture(picture);
    select(300);
    window.Button1Click(window.Button1);

    ExpectedTrace expected;
    expected.points([](int column) { return ramp(column) - 1; }, kYellow);
    expected.grid();
    expectTrace(expected);
}

TEST_F(SignalTrace, FlatRowsLieOnTheirLevel)
{
    const struct {
        const char* name;
        int width, height, row, grey;
        QRadioButton* TMonitor2::*channel;
        int level;
    } cases[] = {
        {"grey 101, luminance", 720, 551, 300, 101, &TMonitor2::RadioButton1, 67},
        {"grey 101, red", 720, 551, 300, 101, &TMonitor2::RadioButton2, 66},
        {"grey 101, green", 720, 551, 300, 101, &TMonitor2::RadioButton3, 66},
        {"grey 101, blue", 720, 551, 300, 101, &TMonitor2::RadioButton4, 66},
        {"below the picture, luminance", 720, 551, 551, 0, &TMonitor2::RadioButton1, 5},
        {"below the picture, blue", 720, 551, 551, 0, &TMonitor2::RadioButton4, 5},
        {"beside a narrow picture, red", 4, 551, 300, 0, &TMonitor2::RadioButton2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPicture(Bitmap(c.width, c.height, toolkit::rgb(c.grey, c.grey, c.grey)));
        choose(c.channel);
        window.clearTraceView();
        select(c.row);
        window.Button1Click(window.Button1);

        ExpectedTrace expected;
        for (int column = 6; column <= 719; ++column)
            expected.pixels.setPixel(column, c.level, kYellow);
        expected.grid();
        expectTrace(expected);
        select(1);
    }
}

TEST_F(SignalTrace, ANewCurveTakesTheOldOneAway)
{
    openPicture(rampPicture());
    choose(&TMonitor2::RadioButton2);
    select(300);
    window.Button1Click(window.Button1);
    select(200);
    window.Button1Click(window.Button1);

    ExpectedTrace expected;
    expected.points([](int column) { return toolkit::redOf(rampColour(column, 200)); }, kYellow);
    expected.grid();
    expectTrace(expected);
}

TEST_F(SignalTrace, AChannelChoiceClearsEverythingAndKeepsTheRest)
{
    openPicture(rampPicture());
    select(300);
    window.Button1Click(window.Button1);
    choose(&TMonitor2::RadioButton3);
    expectTrace(ExpectedTrace{});
    EXPECT_EQ(window.TracedRow, 300);
    EXPECT_TRUE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
}

TEST_F(SignalTrace, InputRunSelectionOutputInputShowsBothCurvesWithTheInputOnTop)
{
    openPicture(rampPicture());
    choose(&TMonitor2::RadioButton2);
    const auto inputRed = [](int column) { return toolkit::redOf(rampColour(column, 300)); };
    const auto outputRed = [](int column) { return toolkit::redOf(foldUpperReds(rampColour(column, 300))); };

    select(300);
    window.Button1Click(window.Button1);
    simulateRun(foldUpperReds);
    select(300);
    ASSERT_TRUE(window.Button2->isVisible());
    QTest::mouseClick(window.Button2, Qt::LeftButton);

    ExpectedTrace expected;
    expected.points([](int) { return 0; }, toolkit::clBlack);  // the marked row reads black
    expected.points(outputRed, kLime);
    expected.grid();
    expectTrace(expected);
    EXPECT_EQ(window.ScrollBar1->position(), 300);
    EXPECT_TRUE(window.Button1->isVisible());
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_TRUE(window.Button2->isHidden());
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Image1->isHidden());
    EXPECT_TRUE(window.Image2->isVisible());
    EXPECT_EQ(window.Label16->text(), QStringLiteral("Обработанное изображение"));

    QTest::mouseClick(window.Button1, Qt::LeftButton);
    expected.points([](int) { return 0; }, toolkit::clBlack);
    expected.points(inputRed, kYellow);
    expected.grid();
    expectTrace(expected);
    int shared = 0;
    for (int column = 6; column <= 719; ++column)
        shared += inputRed(column) == outputRed(column);
    EXPECT_GT(shared, 100) << "the curves meet often enough to show which lies on top";
}

TEST_F(SignalTrace, TheOutputSignalTakesAwayTheEarlierCurvesOfBothViews)
{
    openPicture(rampPicture());
    choose(&TMonitor2::RadioButton2);
    simulateRun(foldUpperReds);
    select(300);
    window.Button2Click(window.Button2);
    window.Button1Click(window.Button1);
    select(200);
    window.Button2Click(window.Button2);

    ExpectedTrace expected;
    expected.points([](int column) { return toolkit::redOf(foldUpperReds(rampColour(column, 200))); }, kLime);
    expected.grid();
    expectTrace(expected);
}

TEST_F(SignalTrace, TheOutputSignalStepsTheSelectorDownAndBack)
{
    const struct {
        int row, selectorAfter;
    } cases[] = {{300, 300}, {1, 1}, {550, 550}, {551, 550}};
    openPicture(rampPicture());
    simulateRun(foldUpperReds);
    for (const auto& c : cases) {
        select(c.row);
        window.Button2Click(window.Button2);
        EXPECT_EQ(window.ScrollBar1->position(), c.selectorAfter) << c.row;
        EXPECT_EQ(window.LinePosition, c.row);
        EXPECT_EQ(window.SelectedRow, c.row);
        EXPECT_EQ(window.MarkedRow, c.row);
    }
}
