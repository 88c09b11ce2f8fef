// The oscilloscope window on the workbench: how it is opened and kept, that
// what it draws is the traced row's, and its readouts, files and copies.
#include "OscilloscopeFixture.h"

#include "pictures/Picture.h"
#include "processing/Operations.h"
#include "toolkit/Form.h"
#include "toolkit/ModalSeam.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace oscilloscope_tests;
using oscilloscope::kClippedColour;

namespace {

constexpr int kRow = 120;

// "Измерения" comes after every menu the workbench had, and both ways in
// show the one window, beside the workbench rather than over it.
TEST_F(Oscilloscope, OpensFromItsMenuAndFromTheTraceViewAsAWindowOfItsOwn)
{
    const QList<QAction*> bar = window.MainMenu1->actions();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last()->text(), QStringLiteral("&Измерения"));
    EXPECT_EQ(bar.at(bar.size() - 2), window.Aboutt);
    EXPECT_EQ(window.Measurements->actions(), QList<QAction*>{window.OscilloscopeItem});
    EXPECT_EQ(window.OscilloscopeItem->text(), QStringLiteral("&Осциллограф"));

    EXPECT_TRUE(scope().isHidden());
    openScope();
    EXPECT_EQ(scope().windowTitle(), QStringLiteral("Осциллограф"));
    EXPECT_TRUE(scope().isWindow());
    EXPECT_FALSE(scope().isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(scope().minimumSize(), scope().maximumSize()) << "the window cannot be resized";
    scope().resize(900, 640);
    EXPECT_EQ(scope().size(), QSize(900, 640));

    // Closed, it is only hidden, and keeps its choices for the next showing.
    scope().Lines525->setChecked(true);
    scope().RowCountBox->setCurrentIndex(3);
    scope().close();
    EXPECT_TRUE(scope().isHidden());
    ASSERT_TRUE(choose(*window.Image5, QStringLiteral("Осциллограф")));
    EXPECT_TRUE(scope().isVisible());
    EXPECT_TRUE(scope().Lines525->isChecked());
    EXPECT_EQ(scope().RowCountBox->currentText(), QStringLiteral("7"));
    EXPECT_EQ(scope().size(), QSize(900, 640));
}

// The tests' screen (800 x 800) is smaller than the window's design, 1240 x
// 820: the window starts within its height, room left for a title bar, and
// no wider than the screen or, where its controls need more, than they need.
TEST_F(Oscilloscope, StartsWithinTheScreen)
{
    openScope();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_LT(screen.height(), 820);
    EXPECT_LT(scope().height(), screen.height());
    EXPECT_GT(scope().height(), screen.height() / 2) << "the window is fitted, not shrunk to its least";
    EXPECT_LE(scope().width(), std::max(screen.width(), scope().minimumSizeHint().width()));
}

// Closing the workbench ends the program while the oscilloscope is open.
TEST_F(Oscilloscope, DoesNotKeepTheProgramRunning)
{
    openScope();
    EXPECT_FALSE(scope().testAttribute(Qt::WA_QuitOnClose));
}

// A picture whose green tells the column; the traced curves are then known
// by integer arithmetic alone.
class TracedRow : public Oscilloscope {
public:
    void SetUp() override
    {
        Oscilloscope::SetUp();
        openPicture(picture());
        window.RadioButton3->setChecked(true);  // green
        openScope();
        select(kRow);
    }

    virtual Bitmap picture() { return signal_tests::tellTalePicture(720, 576); }
    static double green(int column) { return 1 + column % 250; }

    // The level of each traced column 6..719 of the curve given.
    static void expectCurve(const Curve& curve, const QString& name, const std::function<double(int)>& level)
    {
        EXPECT_EQ(curve.name, name);
        ASSERT_EQ(curve.levels.size(), 720u);
        for (int column = 0; column < 6; ++column)
            EXPECT_TRUE(std::isnan(curve.levels[column])) << column;
        for (int column = 6; column < 720; ++column)
            ASSERT_EQ(curve.levels[column], level(column)) << name.toStdString() << " at " << column;
    }

    // Whether the plot shows a pixel of this colour at a point of it, or
    // right beside it.
    bool drawnAt(ScopePoint point, QRgb colour)
    {
        const QImage shown = scope().LinePlot->picture();
        const QPoint at = scope().LinePlot->positionOf(point).toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((shown.pixel(at + QPoint(dx, dy)) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return true;
        return false;
    }

    QPointF onPlot(int column, int level) { return scope().LinePlot->positionOf({column, level}); }

    QTemporaryDir folder;
};

TEST_F(TracedRow, DrawsTheCurvesTheTraceViewShows)
{
    window.Button1Click(nullptr);
    const std::vector<Curve>& curves = scope().LinePlot->curves();
    ASSERT_EQ(curves.size(), 1u);
    expectCurve(curves[0], QStringLiteral("Вход"), green);
    for (const int column : {6, 287, 719})
        EXPECT_TRUE(drawnAt({column, static_cast<int>(green(column))}, qRgb(255, 255, 0))) << column;

    // The output alone: the output signal's erase pass takes the input away.
    simulateRun([](TColor colour) { return colour ^ 0xFFFFFFu; });
    EXPECT_TRUE(scope().LinePlot->curves().empty());
    select(kRow);
    window.Button2Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 1u);
    const auto negativeGreen = [](int column) { return 255 - green(column); };
    expectCurve(scope().LinePlot->curves()[0], QStringLiteral("Выход"), negativeGreen);
    EXPECT_TRUE(drawnAt({300, static_cast<int>(negativeGreen(300))}, qRgb(0, 255, 0)));

    // Then the input beside it, drawn last, as in the trace view.
    window.Button1Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 2u);
    expectCurve(scope().LinePlot->curves()[0], QStringLiteral("Выход"), negativeGreen);
    expectCurve(scope().LinePlot->curves()[1], QStringLiteral("Вход"), green);

    // Another channel clears the trace view, and the oscilloscope with it.
    window.RadioButton2->setChecked(true);
    EXPECT_TRUE(scope().LinePlot->curves().empty());
    EXPECT_EQ(scope().PointerReadout->text(),
              QStringLiteral("Нет сигнала: выберите строку и нажмите «Входной сигнал»."));
}

TEST_F(TracedRow, ANewRowTracedReplacesTheCurveAtOnce)
{
    window.Button1Click(nullptr);
    simulateRun([](TColor colour) { return colour; });
    window.RadioButton2->setChecked(true);  // red: 1 + row % 250
    select(300);
    window.Button2Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 1u);
    expectCurve(scope().LinePlot->curves()[0], QStringLiteral("Выход"), [](int) { return 51; });
    EXPECT_EQ(scope().shownState().tracedRow, 300);
}

// The trace view still shows the output curve of the row traced before, but
// the oscilloscope draws only the curves of the traced row.
TEST_F(TracedRow, LeavesAnotherRowsOutputCurveOut)
{
    window.Button1Click(nullptr);
    simulateRun([](TColor colour) { return colour ^ 0xFFFFFFu; });
    select(kRow);
    window.Button2Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 1u);
    select(300);
    ASSERT_TRUE(window.Button1->isVisible());
    window.Button1Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 1u);
    expectCurve(scope().LinePlot->curves()[0], QStringLiteral("Вход"), green);
}

// A captured frame is the processed picture from then on.
TEST_F(TracedRow, MeasuresACapturedFrame)
{
    EXPECT_FALSE(scope().ProcessedHistogram->histogram());
    testing_support::cancelFileDialog();
    window.Button3Click(nullptr);
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    EXPECT_TRUE(scope().ProcessedHistogram->histogram());
    EXPECT_FALSE(scope().shownState().processed.isEmpty());
}

// Green 0 in every third column and 255 in the next: each such sample gets
// its red tick, the others none.
class ClippedRow : public TracedRow {
public:
    Bitmap picture() override
    {
        Bitmap picture = signal_tests::tellTalePicture(720, 576);
        for (int column = 0; column < 720; ++column)
            picture.setPixel(column, kRow, toolkit::rgb(100, column % 3 == 0 ? 0 : column % 3 == 1 ? 255 : 128, 100));
        return picture;
    }

    // Whether the pixels 2 to 4 from a point, outwards, are the clipped mark's.
    bool markedAt(ScopePoint point, int outwards)
    {
        const QImage shown = scope().LinePlot->picture();
        // The pixel a one-pixel line through the point covers.
        const QPointF position = scope().LinePlot->positionOf(point);
        const QPoint at(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
        for (int step = 2; step <= 4; ++step)
            if ((shown.pixel(at + QPoint(0, step * outwards)) & 0xFFFFFF) != (kClippedColour.rgb() & 0xFFFFFF))
                return false;
        return true;
    }
};

TEST_F(ClippedRow, MarksTheSamplesAtBlackAndWhite)
{
    window.Button1Click(nullptr);
    EXPECT_TRUE(markedAt({300, 0}, +1));
    EXPECT_TRUE(markedAt({301, 255}, -1));
    EXPECT_FALSE(markedAt({302, 128}, +1));
    EXPECT_FALSE(markedAt({302, 128}, -1));
}

TEST_F(TracedRow, ReadsThePointerOnTheCurveAndTheCursorsDifference)
{
    window.Button1Click(nullptr);
    // The pointer stands low on the plot; the readout follows the curve.
    moveTo(*scope().LinePlot, onPlot(287, 0));
    EXPECT_EQ(scope().PointerReadout->text(), QStringLiteral("x=287 · 31,04 мкс · L=38 · 104,3 мВ"));
    scope().Lines525->setChecked(true);
    moveTo(*scope().LinePlot, onPlot(287, 200));
    EXPECT_EQ(scope().PointerReadout->text(), QStringLiteral("x=287 · 30,30 мкс · L=38 · 104,3 мВ"));
    // Off the plot, the readout says how to read it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(scope().LinePlot, &leave);
    EXPECT_EQ(scope().PointerReadout->text(), QStringLiteral("Наведите указатель на сигнал."));

    clickAt(*scope().LinePlot, onPlot(100, 0));
    EXPECT_EQ(scope().CursorReadout->text(),
              QStringLiteral("Курсор 1: x=100 · 16,44 мкс · L=101 · 277,3 мВ\nКурсор 2: —"));
    EXPECT_EQ(scope().CursorDifference->text(), QStringLiteral("Щёлкните вторую точку."));
    clickAt(*scope().LinePlot, onPlot(200, 255));
    EXPECT_EQ(scope().CursorReadout->text(), QStringLiteral("Курсор 1: x=100 · 16,44 мкс · L=101 · 277,3 мВ\n"
                                                            "Курсор 2: x=200 · 23,85 мкс · L=201 · 551,8 мВ"));
    EXPECT_EQ(scope().CursorDifference->text(), QStringLiteral("Δt=7,41 мкс · ΔU=274,5 мВ"));
    // The times follow the standard; the difference stays.
    scope().Lines625->setChecked(true);
    EXPECT_EQ(scope().CursorReadout->text(), QStringLiteral("Курсор 1: x=100 · 17,19 мкс · L=101 · 277,3 мВ\n"
                                                            "Курсор 2: x=200 · 24,59 мкс · L=201 · 551,8 мВ"));
    EXPECT_EQ(scope().CursorDifference->text(), QStringLiteral("Δt=7,41 мкс · ΔU=274,5 мВ"));
    ASSERT_TRUE(choose(*scope().LinePlot, QStringLiteral("Копировать курсоры")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Курсор 1: x=100 · 17,19 мкс · L=101 · 277,3 мВ\n"
                                                                   "Курсор 2: x=200 · 24,59 мкс · L=201 · 551,8 мВ\n"
                                                                   "Δt=7,41 мкс · ΔU=274,5 мВ\n"));
    // The signal's numbers: every column's time, level and millivolts.
    ASSERT_TRUE(choose(*scope().LinePlot, QStringLiteral("Копировать числа")));
    const QStringList numbers = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(numbers.size(), 1 + 720);
    EXPECT_EQ(numbers[0], QStringLiteral("Столбец\tВремя, мкс\tУровень\tУровень, мВ"));
    EXPECT_EQ(numbers[1 + 287], QStringLiteral("287\t31,037\t38,00\t104,31"));
    // Backwards, the differences are negative.
    clickAt(*scope().LinePlot, onPlot(200, 0));
    clickAt(*scope().LinePlot, onPlot(100, 0));
    EXPECT_EQ(scope().CursorDifference->text(), QStringLiteral("Δt=−7,41 мкс · ΔU=−274,5 мВ"));
    // A third click begins a new pair.
    clickAt(*scope().LinePlot, onPlot(50, 0));
    EXPECT_EQ(scope().CursorReadout->text(), QStringLiteral("Курсор 1: x=50 · 13,48 мкс · L=51 · 140,0 мВ\nКурсор 2: —"));
    // Copied alone, the first cursor comes without the hint to set the second.
    ASSERT_TRUE(choose(*scope().LinePlot, QStringLiteral("Копировать курсоры")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Курсор 1: x=50 · 13,48 мкс · L=51 · 140,0 мВ\n"));
    // A new trace takes the pointer's point and the cursors away with the old curve.
    moveTo(*scope().LinePlot, onPlot(400, 0));
    ASSERT_TRUE(scope().LinePlot->pointer());
    select(300);
    window.Button1Click(nullptr);
    EXPECT_FALSE(scope().LinePlot->pointer());
    EXPECT_FALSE(scope().LinePlot->cursors().first());

    // The readouts are copied as they read.
    ASSERT_TRUE(choose(*scope().CursorReadout, QStringLiteral("Копировать")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), scope().CursorReadout->text());
}

// The lines of a spreadsheet file the window saved, after its byte order mark.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The traced row a neutral grey of level 101: its luminance is 100, the
// active part 100 x 700 / 255 = 274.510 mV.
class WholeLine : public TracedRow {
public:
    void SetUp() override
    {
        TracedRow::SetUp();
        window.Button1Click(nullptr);
    }

    Bitmap picture() override { return pictureWithRow(toolkit::rgb(101, 101, 101)); }
    static Bitmap pictureWithRow(TColor colour)
    {
        Bitmap picture = signal_tests::tellTalePicture(720, 576);
        for (int column = 0; column < 720; ++column)
            picture.setPixel(column, kRow, colour);
        return picture;
    }

    QStringList savedLine(const QString& name)
    {
        const QString path = folder.filePath(name);
        testing_support::answerWith([path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                      QStringLiteral("видеосигнал-строки-%1.csv").arg(kRow));
            testing_support::pasteFileName(*files, path);
        });
        scope().SaveLineButton->click();
        EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
        return linesOf(path);
    }
};

TEST_F(WholeLine, NamesThePictureRowAsATelevisionLine)
{
    // Row 120 of 576, an even row: field 1, which carries lines 23 to 310.
    EXPECT_EQ(scope().LineName->text(), QStringLiteral("Строка изображения 120 — строка 83 кадра из 625, поле 1."));
    select(121);
    window.Button1Click(nullptr);
    EXPECT_EQ(scope().LineName->text(), QStringLiteral("Строка изображения 121 — строка 396 кадра из 625, поле 2."));
}

TEST_F(WholeLine, SavesTheWholeLineAt13_5MHzInEitherStandard)
{
    QStringList lines = savedLine(QStringLiteral("625.csv"));
    ASSERT_EQ(lines.size(), 1 + 864);
    EXPECT_EQ(lines[0], QStringLiteral("Время, мкс;Уровень, мВ"));
    EXPECT_EQ(lines[1].section(QLatin1Char(';'), 0, 0), QStringLiteral("0,000"));
    // Column 300 is sample 132 + 300 = 432: 32 us after 0H.
    EXPECT_EQ(lines[1 + 432], QStringLiteral("32,000;274,510"));
    ASSERT_TRUE(choose(*scope().TelevisionPlot, QStringLiteral("Копировать числа")));
    const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 1 + 864);
    EXPECT_EQ(copied[1 + 432], QStringLiteral("32,000\t274,510"));

    scope().Lines525->setChecked(true);
    lines = savedLine(QStringLiteral("525.csv"));
    ASSERT_EQ(lines.size(), 1 + 858);
    // Sample 122 + 300 = 422: 31.259 us after 0H, at 525 lines' levels (140
    // IRE to the volt): black at the 7.5 IRE setup, white at 100 IRE, so
    // 7.5 + 100 / 255 x 92.5 IRE = 43.775 IRE = 312.675 mV.
    EXPECT_EQ(lines[1 + 422], QStringLiteral("31,259;312,675"));
}

// The negative of grey 101 is grey 154, luminance 153: 420 mV. The line is
// the output's where the trace view shows the output alone, the input's
// where it shows both.
TEST_F(WholeLine, IsBuiltFromTheInputUnlessTheOutputIsShownAlone)
{
    simulateRun([](TColor colour) { return colour ^ 0xFFFFFFu; });
    select(kRow);
    window.Button2Click(nullptr);
    EXPECT_EQ(savedLine(QStringLiteral("output.csv"))[1 + 432], QStringLiteral("32,000;420,000"));
    window.Button1Click(nullptr);
    ASSERT_EQ(scope().LinePlot->curves().size(), 2u);
    EXPECT_EQ(savedLine(QStringLiteral("input.csv"))[1 + 432], QStringLiteral("32,000;274,510"));
}

class RedLine : public WholeLine {
public:
    Bitmap picture() override { return pictureWithRow(toolkit::rgb(200, 40, 40)); }
};

TEST_F(RedLine, SavesTheCompositeSignalWhereItIsChosen)
{
    const QStringList luminance = savedLine(QStringLiteral("luminance.csv"));
    scope().CompositeContent->setChecked(true);
    const QStringList composite = savedLine(QStringLiteral("composite.csv"));
    ASSERT_EQ(composite.size(), luminance.size());
    // The subcarrier rides on the red row's luminance in the active part.
    int differing = 0;
    for (int sample = 150; sample < 800; ++sample)
        differing += composite[1 + sample] != luminance[1 + sample];
    EXPECT_GT(differing, 600);
}

TEST_F(WholeLine, ASaveThatFailsSaysSoAndLeavesNothing)
{
    const QString path = folder.filePath(QStringLiteral("nowhere/line.csv"));
    QString error;
    testing_support::chooseFile(path);
    testing_support::acceptErrorBox(&error);
    scope().SaveLineButton->click();
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удаётся создать файл \"%1\". ").arg(path))) << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(TracedRow, OffersNoWholeLineToSaveBeforeATrace)
{
    EXPECT_FALSE(scope().SaveLineButton->isEnabled());
    EXPECT_EQ(scope().LineName->text(), QStringLiteral("Сигнал строки не нарисован: активная часть строки чёрная."));
    window.Button1Click(nullptr);
    EXPECT_TRUE(scope().SaveLineButton->isEnabled());
}

// Green by the row: (row % 7) x 30, so rows 117..123 read 150, 180, 0, 30,
// 60, 90, 120.
class Profile : public TracedRow {
public:
    Bitmap picture() override
    {
        Bitmap picture(720, 576);
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 720; ++x)
                picture.setPixel(x, y, toolkit::rgb(0, (y % 7) * 30, 0));
        return picture;
    }

    double profileAt(int column) { return scope().ProfilePlot->curves().at(0).levels.at(column); }
};

TEST_F(Profile, AveragesTheRowsCentredOnTheTracedOne)
{
    window.Button1Click(nullptr);
    ASSERT_EQ(scope().ProfilePlot->curves().size(), 1u);
    const std::pair<QString, double> means[] = {{"1", 30}, {"3", 30}, {"5", 72}, {"7", 90}};
    for (const auto& [rows, mean] : means) {
        scope().RowCountBox->setCurrentText(rows);
        EXPECT_DOUBLE_EQ(profileAt(0), mean) << rows.toStdString();
        EXPECT_DOUBLE_EQ(profileAt(719), mean) << rows.toStdString();
    }
    // Copied: column 0 at 132 / 13.5 = 9.778 us, 72 levels = 197.65 mV.
    scope().RowCountBox->setCurrentText(QStringLiteral("5"));
    ASSERT_TRUE(choose(*scope().ProfilePlot, QStringLiteral("Копировать числа")));
    EXPECT_EQ(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 1, 1),
              QStringLiteral("0\t9,778\t72,00\t197,65"));
    // At the picture's top the rows above it are left out: rows 0..3.
    select(1);
    window.Button1Click(nullptr);
    scope().RowCountBox->setCurrentText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(profileAt(360), 45);
    // The channel is the trace's.
    window.RadioButton2->setChecked(true);
    window.Button1Click(nullptr);
    EXPECT_DOUBLE_EQ(profileAt(360), 0);
}

// The output traced alone: the profile averages the processed picture's
// rows, green 255 - (row % 7) * 30: 225 at row 120, and over rows 118..122
// 255 - 72 = 183.
TEST_F(Profile, FollowsTheProcessedPictureWhereTheOutputIsTraced)
{
    window.Button1Click(nullptr);
    EXPECT_EQ(scope().ProfileGroup->title(), QStringLiteral("Профиль: исходное"));
    simulateRun([](TColor colour) { return colour ^ 0xFFFFFFu; });
    select(kRow);
    window.Button2Click(nullptr);
    EXPECT_EQ(scope().ProfileGroup->title(), QStringLiteral("Профиль: обработанное"));
    scope().RowCountBox->setCurrentText(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(profileAt(360), 225);
    scope().RowCountBox->setCurrentText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(profileAt(0), 183);
    // The input beside it: the source picture again.
    window.Button1Click(nullptr);
    EXPECT_DOUBLE_EQ(profileAt(0), 72);
    EXPECT_EQ(scope().ProfileGroup->title(), QStringLiteral("Профиль: исходное"));
}

TEST_F(Profile, ListsTheOddCountsFromOneToFifteen)
{
    QStringList counts;
    for (int index = 0; index < scope().RowCountBox->count(); ++index)
        counts << scope().RowCountBox->itemText(index);
    EXPECT_EQ(counts, QStringList({"1", "3", "5", "7", "9", "11", "13", "15"}));
}

class Region : public TracedRow {
public:
    // Clicks the middle of a picture pixel in the region picker.
    void clickPixel(QPoint pixel)
    {
        oscilloscope::RegionPicker& picker = *scope().RegionPicture;
        const double scale = picker.pictureFrame().width() / 720;
        clickAt(picker, picker.pictureFrame().topLeft() + (QPointF(pixel) + QPointF(0.5, 0.5)) * scale);
    }

    QString copiedStatistics()
    {
        EXPECT_TRUE(choose(*scope().RegionStatistics, QStringLiteral("Копировать")));
        return QGuiApplication::clipboard()->text();
    }
};

// Red is 1 + row % 250, green 1 + column % 250: over columns 10..19 and rows
// 20..29 red runs 21..30 and green 11..20, each ten values one apart: mean
// 25.5 and 15.5, deviation sqrt(99 / 12) = 2.872, SNR 20 log10(mean / 2.872).
TEST_F(Region, TakesTheStatisticsOfTheRectangleTwoClicksSpan)
{
    scope().resize(1240, 820);
    QTest::qWait(0);
    EXPECT_TRUE(scope().RegionStatistics->text().startsWith(QStringLiteral("Область не выбрана.")));
    clickPixel({19, 29});
    clickPixel({10, 20});
    EXPECT_EQ(scope().RegionPicture->region(), QRect(10, 20, 10, 10));
    EXPECT_TRUE(scope().RegionStatistics->text().startsWith(QStringLiteral("Область 10 × 10 от (10, 20)")));
    const QStringList lines = copiedStatistics().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Канал\tСреднее\tСКО\tМинимум\tМаксимум\tОСШ, дБ"));
    EXPECT_EQ(lines[1], QStringLiteral("красный\t25,50\t2,87\t21\t30\t18,97"));
    EXPECT_EQ(lines[2], QStringLiteral("зеленый\t15,50\t2,87\t11\t20\t14,64"));
}

// Nothing moves under a still pointer: the cursors' lines and the
// statistics' table stand from the start, so clicking the cursors and
// choosing a region leave every plot where it was and the window its width.
TEST_F(Region, KeepsTheLayoutAsCursorsAndARegionAreChosen)
{
    window.Button1Click(nullptr);
    scope().resize(900, 640);
    QTest::qWait(0);
    const auto geometries = [this] {
        std::vector<QRect> shown;
        for (QWidget* widget : std::initializer_list<QWidget*>{scope().LinePlot, scope().RegionPicture,
                                                               scope().ProfilePlot, scope().SourceHistogram})
            shown.push_back(widget->geometry());
        return shown;
    };
    const std::vector<QRect> before = geometries();
    clickAt(*scope().LinePlot, onPlot(100, 0));
    QTest::qWait(0);
    EXPECT_EQ(geometries(), before) << "after the first cursor";
    clickAt(*scope().LinePlot, onPlot(200, 0));
    QTest::qWait(0);
    EXPECT_EQ(geometries(), before) << "after the second cursor";
    clickPixel({10, 20});
    clickPixel({19, 29});
    ASSERT_TRUE(scope().RegionPicture->region());
    QTest::qWait(0);
    EXPECT_EQ(geometries(), before) << "after the region";
    EXPECT_EQ(scope().width(), 900);
    EXPECT_LE(scope().minimumSizeHint().width(), 900);
}

// The median filter's dialog left at its full region, rows 0..551 and
// elements 0..720 without their ends: columns 0..719 and rows 0..550.
TEST_F(Region, TakesTheLastRunsRegion)
{
    EXPECT_FALSE(scope().LastRunRegionButton->isEnabled());
    const processing::Operation& median = processing::operationHandledBy("MEDClick");
    median.dialog.create();
    testing_support::answerWith([](QDialog& dialog) { static_cast<toolkit::TForm&>(dialog).closeWithOk(); });
    window.runOperation(median);
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    EXPECT_TRUE(scope().LinePlot->curves().empty()) << "the run cleared the trace view";
    ASSERT_TRUE(scope().LastRunRegionButton->isEnabled());
    scope().LastRunRegionButton->click();
    EXPECT_EQ(scope().RegionPicture->region(), QRect(0, 0, 720, 551));
    EXPECT_TRUE(scope().RegionStatistics->text().startsWith(QStringLiteral("Область 720 × 551 от (0, 0)")));
    // Red over rows 0..550: 1..250, 1..250 and 1..51 again.
    const QStringList lines = copiedStatistics().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("красный\t"))) << lines[1].toStdString();
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 3, 4), QStringLiteral("1\t250"));
    median.dialog.destroy();
}

// Another picture opened after a run: the processed view keeps the old
// result hidden, but nothing of it, nor the region chosen in the old
// picture, is measured against the new one. A run on the new picture
// brings the comparison back.
TEST_F(Region, ForgetsTheRunAndTheRegionOfThePictureOpenedBefore)
{
    const processing::Operation& median = processing::operationHandledBy("MEDClick");
    median.dialog.create();
    testing_support::answerWith([](QDialog& dialog) { static_cast<toolkit::TForm&>(dialog).closeWithOk(); });
    window.runOperation(median);
    clickPixel({10, 20});
    clickPixel({19, 29});
    ASSERT_TRUE(scope().ProcessedHistogram->histogram());
    ASSERT_TRUE(scope().LastRunRegionButton->isEnabled());
    ASSERT_TRUE(scope().RegionPicture->region());

    const QString other = folder.filePath(QStringLiteral("другое.bmp"));
    pictures::savePicture(Bitmap(720, 576, toolkit::rgb(40, 80, 120)), other);
    window.openFile(other);
    EXPECT_TRUE(scope().shownState().processed.isEmpty());
    EXPECT_FALSE(scope().ProcessedHistogram->histogram());
    EXPECT_EQ(scope().ErrorReadout->text(),
              QStringLiteral("Обработанного изображения ещё нет: MSE и PSNR появятся после обработки."));
    EXPECT_FALSE(scope().SaveHistogramsButton->isEnabled());
    EXPECT_FALSE(scope().LastRunRegionButton->isEnabled());
    EXPECT_FALSE(scope().RegionPicture->region());
    EXPECT_TRUE(scope().RegionStatistics->text().startsWith(QStringLiteral("Область не выбрана.")));
    EXPECT_EQ(scope().RegionPicture->shownPicture().pixel(360, 300) & 0xFFFFFF, qRgb(40, 80, 120) & 0xFFFFFF);

    testing_support::answerWith([](QDialog& dialog) { static_cast<toolkit::TForm&>(dialog).closeWithOk(); });
    window.runOperation(median);
    EXPECT_TRUE(scope().ProcessedHistogram->histogram());
    EXPECT_TRUE(scope().LastRunRegionButton->isEnabled());
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    median.dialog.destroy();
}

// A frame captured after the opening is this picture's processed one, until
// the next opening.
TEST_F(TracedRow, ForgetsACapturedFrameOnOpeningAnotherPicture)
{
    testing_support::cancelFileDialog();
    window.Button3Click(nullptr);
    ASSERT_TRUE(scope().ProcessedHistogram->histogram());
    const QString other = folder.filePath(QStringLiteral("кадр.jpg"));
    pictures::savePicture(Bitmap(720, 576, toolkit::rgb(40, 80, 120)), other);
    window.openFile(other);
    EXPECT_FALSE(scope().ProcessedHistogram->histogram());
    EXPECT_FALSE(scope().SaveHistogramsButton->isEnabled());
}

TEST(RegionRectangle, CoversTheEndRowAndElementWhereTheOperationVisitsThem)
{
    using processing::RegionEnd;
    const processing::Region region{.FirstRow = 20, .LastRow = 29, .FirstElement = 10, .LastElement = 19};
    EXPECT_EQ(TMonitor2::regionRectangle(region, RegionEnd::Included), QRect(10, 20, 10, 10));
    EXPECT_EQ(TMonitor2::regionRectangle(region, RegionEnd::Excluded), QRect(10, 20, 9, 9));
    EXPECT_TRUE(TMonitor2::regionRectangle({.FirstRow = 5, .LastRow = 5, .FirstElement = 3, .LastElement = 3},
                                           RegionEnd::Excluded)
                    .isEmpty());
}

// The source grey 100 everywhere, luminance 99; the processed picture
// (104, 100, 100), luminance 31.2 + 59 + 11 = 101.2, so 101: a difference
// of 2 in luminance (MSE 4, PSNR 10 log10(65025 / 4) = 42.11 dB), 4 in red
// (MSE 16, 36.09 dB), none in green.
class Histograms : public TracedRow {
public:
    static constexpr std::uint64_t kPixels = 720 * 300;

    void SetUp() override
    {
        TracedRow::SetUp();
        simulateRun([](TColor) { return toolkit::rgb(104, 100, 100); });
        // What the end of a real run tells the oscilloscope.
        emit window.workbenchChanged();
    }
    Bitmap picture() override { return Bitmap(720, 300, toolkit::rgb(100, 100, 100)); }
};

TEST_F(Histograms, ShowBothPicturesAndTheProcessedOnesError)
{
    const std::pair<QString, QString> errors[] = {
        {QStringLiteral("Яркостный"), QStringLiteral("MSE=4,00 · PSNR=42,11 дБ")},
        {QStringLiteral("Красный"), QStringLiteral("MSE=16,00 · PSNR=36,09 дБ")},
        {QStringLiteral("Зеленый"), QStringLiteral("MSE=0,00 · PSNR=∞ дБ")},
    };
    for (const auto& [channel, error] : errors) {
        scope().HistogramChannelBox->setCurrentText(channel);
        EXPECT_EQ(scope().ErrorReadout->text(), error) << channel.toStdString();
    }
    scope().HistogramChannelBox->setCurrentText(QStringLiteral("Яркостный"));
    ASSERT_TRUE(scope().SourceHistogram->histogram() && scope().ProcessedHistogram->histogram());
    EXPECT_EQ((*scope().SourceHistogram->histogram())[99], kPixels);
    EXPECT_EQ((*scope().ProcessedHistogram->histogram())[101], kPixels);
}

TEST_F(Histograms, CopyTheirNumbersAndTheirPicture)
{
    ASSERT_TRUE(choose(*scope().ProcessedHistogram, QStringLiteral("Копировать числа")));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 256 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("Уровень\tВход\tВыход"));
    EXPECT_EQ(lines[1 + 99], QStringLiteral("99\t216000\t0"));
    EXPECT_EQ(lines[1 + 101], QStringLiteral("101\t0\t216000"));
    EXPECT_EQ(lines[257], QStringLiteral("MSE\t4,00"));
    EXPECT_EQ(lines[258], QStringLiteral("PSNR, дБ\t42,11"));

    ASSERT_TRUE(choose(*scope().SourceHistogram, QStringLiteral("Копировать")));
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), scope().SourceHistogram->size());
    // The one bar, in the luminance's light grey, fills the plot's height.
    int barPixels = 0;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x)
            barPixels += (copied.pixel(x, y) & 0xFFFFFF) == 0xE0E0E0;
    EXPECT_GT(barPixels, 0);
}

TEST_F(Histograms, SaveAsASpreadsheetFile)
{
    const QString path = folder.filePath(QStringLiteral("histograms.csv"));
    testing_support::chooseFile(path);
    scope().SaveHistogramsButton->click();
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1 + 256);
    EXPECT_EQ(lines[0], QStringLiteral("Уровень;Вход;Выход"));
    EXPECT_EQ(lines[1 + 99], QStringLiteral("99;216000;0"));
    EXPECT_EQ(lines[1 + 101], QStringLiteral("101;0;216000"));
    EXPECT_EQ(lines[1 + 100], QStringLiteral("100;0;0"));
}

// Bars of equal counts all reach the top, however narrow the plot: at the
// smallest size each pixel covers more than three values. The plot's frame
// lies 46 pixels from the left edge and 58 from the right, 12 from the top
// and 30 from the bottom; value v fills the v-th 256th of its width.
TEST(HistogramPlot, DrawsEveryBarAtAnyWidth)
{
    const QColor colour(0xE0, 0xE0, 0xE0);
    const int bars[] = {0, 28, 76, 104, 127, 150, 178, 226, 254, 255};
    oscilloscope::Histogram counts{};
    for (const int value : bars)
        counts[value] = 12960;
    for (const int width : {180, 230, 302, 360, 600}) {
        oscilloscope::HistogramPlot plot;
        plot.resize(width, 160);
        plot.setHistogram(counts, colour);
        const QImage shown = plot.picture();
        const double plotWidth = width - 46 - 58;
        const int middle = 12 + (160 - 12 - 30) / 2;
        const auto shownAt = [&](double value) {
            const int x = static_cast<int>(std::floor(46 + (value + 0.5) * plotWidth / 256));
            return QColor(shown.pixel(x, middle)) == colour;
        };
        for (const int value : bars)
            EXPECT_TRUE(shownAt(value)) << "value " << value << " at width " << width;
        EXPECT_FALSE(shownAt(200)) << "width " << width;
    }
    // 256 pixels wide, a pixel a value: a bar beside two empty values is one
    // pixel wide.
    oscilloscope::HistogramPlot plot;
    plot.resize(46 + 256 + 58, 160);
    plot.setHistogram(counts, colour);
    const QImage shown = plot.picture();
    for (const int x : {46 + 27, 46 + 29})
        EXPECT_NE(QColor(shown.pixel(x, 70)), colour) << x;
    EXPECT_EQ(QColor(shown.pixel(46 + 28, 70)), colour);
}

// The title and the count stand above the bars, never over them: no text
// pixel inside the black plot area, whose top is found at a column without
// a bar (values 128..255 have none), nor over the bars of values 0..127. The title is whole where the plot has room for it and the count,
// cut short only where it has not.
TEST(HistogramPlot, NamesItselfAndItsCountAboveTheBars)
{
    const QString title = QStringLiteral("Обработанное изображение");
    oscilloscope::Histogram counts{};
    for (int value = 0; value < 128; ++value)
        counts[value] = 216000;
    // Columns with a pixel of the text's colour, or with any pixel not the
    // background's (the glyphs' smoothed edges too).
    const auto textColumns = [](const QImage& shown, int firstRow, int lastRow, bool edges = false) {
        std::vector<int> columns;
        for (int x = 0; x < shown.width(); ++x)
            for (int y = firstRow; y <= lastRow; ++y)
                if (edges ? QColor(shown.pixel(x, y)) != oscilloscope::kScreenBackground
                          : QColor(shown.pixel(x, y)) == oscilloscope::kScaleText) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    // Just room for both: the title from the bars' left edge at 46, three
    // pixels to the count and three after it.
    const QFontMetrics metrics(oscilloscope::HistogramPlot().font());
    const int justRoom = 46 + metrics.horizontalAdvance(title) + 3 +
                         metrics.horizontalAdvance(QStringLiteral("216000")) + 3 + 1;
    for (const int width : {600, justRoom, 220}) {
        SCOPED_TRACE(width);
        oscilloscope::HistogramPlot plot;
        plot.resize(width, 160);
        plot.setTitle(title);
        plot.setHistogram(counts, QColor(0xE0, 0xE0, 0xE0));
        const QImage shown = plot.picture();
        int top = 0;
        while (top < shown.height() && QColor(shown.pixel(width - 58 - 3, top)) != QColor(Qt::black))
            ++top;
        ASSERT_GT(top, 12 + QFontMetrics(plot.font()).ascent()) << "no room above the bars";
        EXPECT_TRUE(textColumns(shown, top, 130).empty() ||
                    textColumns(shown, top, 130).front() >= width - 58)
            << "text inside the plot area";
        const std::vector<int> heading = textColumns(shown, 0, top - 2, true);
        ASSERT_FALSE(heading.empty());
        const int titleAdvance = QFontMetrics(plot.font()).horizontalAdvance(title);
        const int countAdvance = QFontMetrics(plot.font()).horizontalAdvance(QStringLiteral("216000"));
        EXPECT_GE(heading.back(), width - 4 - countAdvance) << "no count at the right";
        // The title's glyphs from the bars' left edge: whole, or cut short
        // before the count.
        const auto titleEnd = std::ranges::find_if(heading, [&](int x) { return x >= width - 4 - countAdvance - 3; });
        const int titleWidth = *std::prev(titleEnd) - 46;
        if (46 + titleAdvance + 3 + countAdvance + 3 <= width)
            EXPECT_GE(titleWidth, titleAdvance - 4) << "cut short with room to spare";
        else
            EXPECT_LT(titleWidth, titleAdvance - 4);
    }
}

// The value labels below the plot stand apart at every width: no run of
// text there, its glyphs less than 3 pixels apart, is wider than "255".
TEST(HistogramPlot, KeepsItsValueLabelsApart)
{
    for (const int width : {180, 230, 302, 600}) {
        oscilloscope::HistogramPlot plot;
        plot.resize(width, 160);
        plot.setHistogram(oscilloscope::Histogram{}, Qt::white);
        const QImage shown = plot.picture();
        const int widest = QFontMetrics(plot.font()).horizontalAdvance(QStringLiteral("255")) + 2;
        const auto textAt = [&](int x) {
            for (int y = 160 - 30 + 2; y < 160; ++y)
                if (QColor(shown.pixel(x, y)) != QColor(0x18, 0x18, 0x18))
                    return true;
            return false;
        };
        std::vector<std::pair<int, int>> runs;  // first and last column
        for (int x = 0; x < width; ++x) {
            if (!textAt(x))
                continue;
            if (runs.empty() || x - runs.back().second >= 3)
                runs.emplace_back(x, x);
            runs.back().second = x;
        }
        // Every 64 levels where there is room: 0, 64, 128, 192 and 255.
        EXPECT_EQ(runs.size(), width < 302 ? 3u : 5u) << "width " << width;
        for (const auto& [first, last] : runs) {
            EXPECT_LE(last + 1 - first, widest) << "text from x " << first << " at width " << width;
        }
    }
}

TEST_F(TracedRow, HasNoErrorToShowBeforeAProcessedPicture)
{
    EXPECT_FALSE(scope().ProcessedHistogram->histogram());
    EXPECT_FALSE(scope().SaveHistogramsButton->isEnabled());
    EXPECT_EQ(scope().ErrorReadout->text(),
              QStringLiteral("Обработанного изображения ещё нет: MSE и PSNR появятся после обработки."));
}

// A student without a mouse: Tab reaches every plot, which shows the focus
// by a frame along its edge (left out of its copied picture), and the Menu
// key or Shift+F10 bring up the menu a right click would.
TEST_F(TracedRow, TheKeyboardReachesThePlotsAndOpensTheirMenus)
{
    window.Button1Click(nullptr);
    scope().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope()));
    std::vector<QWidget*> reached;
    for (int tab = 0; tab < 60; ++tab) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &scope(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    const auto copiedPicture = [](QWidget* plot) {
        if (auto* screen = qobject_cast<oscilloscope::ScopeScreen*>(plot))
            return screen->picture();
        return static_cast<oscilloscope::RegionPicker*>(plot)->picture();
    };
    for (QWidget* plot : std::initializer_list<QWidget*>{scope().LinePlot, scope().TelevisionPlot, scope().ProfilePlot,
                                                         scope().RegionPicture, scope().SourceHistogram,
                                                         scope().ProcessedHistogram}) {
        SCOPED_TRACE(plot->objectName().toStdString());
        EXPECT_NE(std::ranges::find(reached, plot), reached.end()) << "Tab never reaches it";
        plot->setFocus(Qt::TabFocusReason);
        const QImage shown = plot->grab().toImage();
        const QPoint edge(plot->width() / 2, 0);
        EXPECT_EQ(shown.pixel(edge), plot->palette().color(QPalette::Highlight).rgb()) << "no focus frame";
        EXPECT_EQ(shown.pixel(edge.x(), 2), qRgb(255, 255, 255)) << "no white line inside";
        EXPECT_NE(copiedPicture(plot).pixel(edge), plot->palette().color(QPalette::Highlight).rgb())
            << "the copy shows the frame";
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                             std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            QTest::keyClick(plot, key, modifiers);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu for key " << key;
            ASSERT_FALSE(menu->actions().isEmpty());
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Копировать"));
            menu->close();
        }
        QTest::keyClick(plot, Qt::Key_F10);
        QTest::keyClick(plot, Qt::Key_F10, Qt::ControlModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "F10 alone or with Ctrl";
    }
}

// A hidden window leaves the workbench alone and catches up when shown.
TEST_F(TracedRow, AHiddenWindowCatchesUpWhenShown)
{
    window.Button1Click(nullptr);
    scope().close();
    select(300);
    window.Button1Click(nullptr);
    EXPECT_EQ(scope().shownState().tracedRow, kRow);
    window.OscilloscopeItem->trigger();
    EXPECT_EQ(scope().shownState().tracedRow, 300);
    ASSERT_EQ(scope().LinePlot->curves().size(), 1u);
}

// What leaves the window is without the marker: the region picture shows
// the traced row's true colours.
TEST_F(TracedRow, ShowsThePictureWithoutTheMarker)
{
    window.Button1Click(nullptr);
    const QImage shown = scope().RegionPicture->shownPicture();
    ASSERT_EQ(shown.size(), QSize(720, 576));
    for (const int column : {6, 360, 719})
        EXPECT_EQ(shown.pixel(column, kRow) & 0xFFFFFF,
                  qRgb(1 + kRow, 1 + column % 250, 1 + (3 * column + kRow) % 250) & 0xFFFFFF);
}

}  // namespace
