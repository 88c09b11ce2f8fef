// The processing runs of the main window: the frame's steps and, through the
// real run, every operation against a plain per-pixel reference.
#include "TestPictures.h"

#include "app/MonitorP1.h"
#include "processing/Dialogc1.h"
#include "processing/Dialogc2.h"
#include "processing/Dialogc2F.h"
#include "processing/Dialogc6.h"
#include "processing/Dialogc8.h"

#include "tests/support/Answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

using namespace processing;

namespace {

using processing_tests::randomPicture;
using toolkit::Bitmap;
using toolkit::TColor;

// --- Plain references: one pixel() per sample, straight from the rules.

int limitedAndTruncated(float value)
{
    // Limiting comes before the cast because converting a float outside the range of int is
    // undefined. The cast then drops the fraction instead of rounding: 254.9 gives 254, 300.5
    // gives 255 and -0.5 gives 0.
    if (value > 255)
        value = 255;
    if (value < 0)
        value = 0;
    return static_cast<int>(value);
}

// For rules that need nothing but the pixel itself. The rule sees one channel at a time as an int
// and must return a value that rgb() can take; edge emphasis and median look at neighbours and so
// build their colours themselves.
template <typename ChannelRule>
TColor channelByChannel(TColor colour, ChannelRule rule)
{
    return toolkit::rgb(rule(toolkit::redOf(colour)), rule(toolkit::greenOf(colour)), rule(toolkit::blueOf(colour)));
}

TColor referenceGamma(const Bitmap& source, int x, int y, int gammaPercent)
{
    // The product is formed in double and then narrowed to float. The comparison is bit for bit,
    // so the places where precision is lost belong to the rule.
    const float gamma = static_cast<float>(gammaPercent * 0.01);
    return channelByChannel(source.pixel(x, y), [gamma](int c) {
        // log(0) is minus infinity, and with a gamma of 0 the product below would be NaN. Black
        // therefore stays black without reaching the logarithm.
        if (c == 0)
            return 0;
        // Sample 255 has a log difference of 0 and stays 255 at any gamma. At 100 percent the
        // double may land a hair below the sample; narrowing it to float rounds 99.99999999999999
        // up to 100 before the fraction is cut, so every sample keeps its value.
        return limitedAndTruncated(static_cast<float>(255.0 * std::exp((std::log(c) - std::log(255.0)) * gamma)));
    });
}

TColor referenceContrast(const Bitmap& source, int x, int y, int s, int e)
{
    // Samples up to s become 0, those from e on become 255, and integer division truncates between
    // them. With s = 30 and e = 200, sample 101 gives 71 * 255 / 170 = 106. s must be less than e,
    // or the division is by zero.
    return channelByChannel(source.pixel(x, y), [s, e](int c) { return (std::clamp(c, s, e) - s) * 255 / (e - s); });
}

TColor referenceEdgeEmphasis(const Bitmap& source, int x, int y, int emphasisPercent)
{
    // The weights add up to 1, since 4k + 1 - 4k = 1, so an even area keeps its colour apart from
    // rounding. At 77 percent a sample of 200 among four neighbours of 100 gives 816 - 308 = 508,
    // which is limited to 255.
    const float k = static_cast<float>(emphasisPercent * 0.01);
    const float weights[3][3] = {{0, -k, 0}, {-k, 4 * k + 1, -k}, {0, -k, 0}};  // [dx + 1][dy + 1]
    float sums[3] = {0, 0, 0};
    // Float addition depends on its order, so the walk column by column, top to bottom in each,
    // must stay as it is. Swapping the loops could change the last bit and, after truncation, the
    // sample.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // On the border of the picture this asks for pixels outside it, such as x = -1, so
            // what pixel() answers there enters the sum.
            const TColor colour = source.pixel(x + dx, y + dy);
            const int channels[3] = {toolkit::redOf(colour), toolkit::greenOf(colour), toolkit::blueOf(colour)};
            // Each step multiplies and adds in long double and then narrows the sum to float, so
            // rounding happens nine times per channel. A sum kept in long double to the end could
            // truncate to another value.
            for (int i = 0; i < 3; ++i)
                sums[i] = static_cast<float>(static_cast<long double>(sums[i]) +
                                             static_cast<long double>(channels[i]) * weights[dx + 1][dy + 1]);
        }
    }
    return toolkit::rgb(limitedAndTruncated(sums[0]), limitedAndTruncated(sums[1]), limitedAndTruncated(sums[2]));
}

TColor referenceMedian(const Bitmap& source, int x, int y, int windowSize)
{
    // Fixed stores, not vectors: the reference runs for every pixel of every
    // region, and allocations are slow in the sanitized run.
    const int arm = (windowSize - 1) / 2;
    // The window is a cross with 2 * windowSize - 1 pixels: 5 for size 3, 9 for size 5 and 17 for
    // size 9. Size 9 fills the store, so a larger one needs a larger array here and in the sort
    // below.
    std::array<TColor, 17> window{};
    std::size_t count = 0;
    for (int d = -arm; d <= arm; ++d)
        window[count++] = source.pixel(x + d, y);
    // The row above has already taken the centre pixel, so d = 0 is left out; counting it twice
    // would make the number of samples even and shift the median.
    for (int d = -arm; d <= arm; ++d)
        if (d != 0)
            window[count++] = source.pixel(x, y + d);
    // Each channel is sorted on its own, so the resulting colour can be one that no pixel of the
    // window has.
    const auto median = [&window, count](int (*channel)(TColor)) {
        std::array<int, 17> samples{};
        // Just the first count entries are filled. The rest of the array is zeros, which would
        // pull the median down if they were sorted along.
        std::transform(window.begin(), window.begin() + count, samples.begin(), channel);
        std::sort(samples.begin(), samples.begin() + count);
        // The count is odd, so this is the true middle: with 17 samples it is index 8, with eight
        // samples on either side.
        return samples[count / 2];
    };
    return toolkit::rgb(median(toolkit::redOf), median(toolkit::greenOf), median(toolkit::blueOf));
}

TColor referenceQuantization(const Bitmap& source, int x, int y, int levelCount)
{
    // Halving until 1 is left counts the bits the levels need: 8 goes to 4, 2 and 1, which makes
    // 3. A count that is not a power of two is taken down to the next lower one.
    int bits = 0;
    for (int count = levelCount; count > 1; count /= 2)
        ++bits;
    // Keeps the upper bits of a sample and clears the others. With 3 bits the mask is 0xE0, so 200
    // (0xC8) becomes 192 (0xC0).
    const int mask = (0xFF << (8 - bits)) & 0xFF;
    return channelByChannel(source.pixel(x, y), [mask](int c) { return c & mask; });
}

// The whole processed picture as the rules give it: a copy of the source with
// the region recomputed.
Bitmap referenceResult(const Bitmap& source, const Region& region, bool endIncluded,
                       const std::function<TColor(const Bitmap&, int, int)>& rule)
{
    // The rule reads from source and writes go to result, so a neighbourhood rule never sees
    // samples that were already recomputed.
    Bitmap result = source;
    // Edge emphasis works on the end row and end element as well; the other operations stop before
    // them.
    const int extra = endIncluded ? 1 : 0;
    // A start at or past the end makes no pass and leaves the plain copy. Where the region is
    // larger than the picture, x and y run past its borders and the rule and setPixel() are called
    // there too.
    for (int y = region.FirstRow; y < region.LastRow + extra; ++y)
        for (int x = region.FirstElement; x < region.LastElement + extra; ++x)
            result.setPixel(x, y, rule(source, x, y));
    return result;
}

// --- Answers for the dialogs.

// Answers the next dialog: the student sets the bars, then closes it.
template <typename Dialog>
void answer(const std::function<void(Dialog&)>& setBars, bool ok = true)
{
    // setBars and ok are captured by value because the answer is used later, when the run shows
    // its dialog and this function has long returned.
    testing_support::answerWith([setBars, ok](QDialog& shown) {
        // Casting to a reference throws if the run shows a dialog of another type, so a handler
        // that opens the wrong one fails the test.
        auto& dialog = dynamic_cast<Dialog&>(shown);
        setBars(dialog);
        (ok ? dialog.OKBtn : dialog.CancelBtn)->click();
    });
}
// Works on the common base of the dialogs, so one function sets the region for all five
// operations. Bars 1 and 2 take the rows, bars 3 and 4 the elements.
void chooseRegion(TRegionDialog& dialog, const Region& region)
{
    dialog.ScrollBar1->setValue(region.FirstRow);
    dialog.ScrollBar2->setValue(region.LastRow);
    dialog.ScrollBar3->setValue(region.FirstElement);
    dialog.ScrollBar4->setValue(region.LastElement);
}
// Closes the next dialog with OK and leaves its bars alone, so the run uses the values the dialog
// was created with.
void keepDialog()
{
    testing_support::answerWith([](QDialog& shown) { dynamic_cast<TRegionDialog&>(shown).OKBtn->click(); });
}

// --- The workbench with its dialogs, fresh for every test.

class ProcessingRun : public testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs are globals made through the operations table. They are created before the
        // window and anew for each test, so no bar position carries over from one test to the
        // next.
        for (const processing::Operation& operation : processing::operations())
            operation.dialog.create();
        window = std::make_unique<TMonitor2>();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the window goes while the dialogs still
        // exist.
        window.reset();
        for (const processing::Operation& operation : processing::operations())
            operation.dialog.destroy();
    }

    // Both accessors give a reference to the live picture. A test that compares with an earlier
    // state has to copy the bitmap before the run.
    const Bitmap& source() { return window->Image1->pictureBitmap(); }
    const Bitmap& processed() { return window->Image2->pictureBitmap(); }

    // Held by pointer so that the window can be built in SetUp after the dialogs; a plain member
    // would already exist when the fixture is constructed.
    std::unique_ptr<TMonitor2> window;
};

// --- Every operation through the real run against its reference.

struct ReferenceCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // case to case.
    const char* name;
    Region region;
    bool endIncluded;
    // Queues the answer for the dialog and then calls the click handler, in that order.
    std::function<void(TMonitor2&, const Region&)> run;
    // Gives the expected colour of one pixel from the untouched source. It must use the same
    // parameters that run sets on the bars.
    std::function<TColor(const Bitmap&, int, int)> rule;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure; otherwise
// it would dump the bytes of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

struct PictureSize {
    int width;
    int height;
};

void PrintTo(const PictureSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

// The workbench's own size, a smaller picture, one taller than the line
// selector reaches and one wider than the dialogs' element bars reach: parts
// of the region then lie outside the picture, or parts of the picture outside
// every region.
constexpr PictureSize kPictureSizes[] = {{720, 551}, {201, 149}, {300, 600}, {800, 100}};

class ThroughTheRealRun : public ProcessingRun,
                          public testing::WithParamInterface<std::tuple<ReferenceCase, PictureSize>> {};

TEST_P(ThroughTheRealRun, MatchesThePlainReferenceBitForBit)
{
    const auto& [reference, size] = GetParam();
    // The fixed seed gives the same picture in every run, so a failure can be repeated.
    window->Image1->setPicture(randomPicture(size.width, size.height, 20261221));
    const Bitmap original = source();
    reference.run(*window, reference.region);
    // Checked first, as the expected picture is computed from the copy: a run that altered its
    // source would otherwise show up as a puzzling difference in the result.
    ASSERT_EQ(source(), original);
    const Bitmap expected = referenceResult(original, reference.region, reference.endIncluded, reference.rule);
    ASSERT_EQ(processed().width(), size.width);
    ASSERT_EQ(processed().height(), size.height);
    // Compared pixel by pixel, not as whole bitmaps, so the first mismatch is reported with its
    // place.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(processed().pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
}

ReferenceCase gammaCase(const char* name, Region region, int gammaPercent)
{
    return {name, region, false,
            [gammaPercent](TMonitor2& window, const Region& r) {
                // The answer must be waiting before the handler is called, because the handler
                // shows its dialog and runs the operation before it returns. That is also why the
                // inner lambda may capture by reference.
                answer<TDialoga6>([&](TDialoga6& dialog) {
                    chooseRegion(dialog, r);
                    dialog.ScrollBar5->setValue(gammaPercent);
                });
                window.GammaClick(nullptr);
            },
            [gammaPercent](const Bitmap& s, int x, int y) { return referenceGamma(s, x, y, gammaPercent); }};
}

// start and end go to the bars and to the reference alike. The inside case uses 0 and 1, the
// narrowest range, where every sample above 0 becomes 255.
ReferenceCase contrastCase(const char* name, Region region, int start, int end)
{
    return {name, region, false,
            [start, end](TMonitor2& window, const Region& r) {
                answer<TDialoga1>([&](TDialoga1& dialog) {
                    chooseRegion(dialog, r);
                    dialog.ScrollBar5->setValue(start);
                    dialog.ScrollBar6->setValue(end);
                });
                window.DynamicClick(nullptr);
            },
            [start, end](const Bitmap& s, int x, int y) { return referenceContrast(s, x, y, start, end); }};
}

ReferenceCase edgeCase(const char* name, Region region, int emphasisPercent)
{
    // true stands for the included end: kInside covers rows 100 to 300 and elements 50 to 601
    // here, but rows 100 to 299 and elements 50 to 600 in the other operations.
    return {
        name, region, true,
        [emphasisPercent](TMonitor2& window, const Region& r) {
            answer<TDialoga2>([&](TDialoga2& dialog) {
                chooseRegion(dialog, r);
                dialog.ScrollBar5->setValue(emphasisPercent);
            });
            window.ContourClick(nullptr);
        },
        [emphasisPercent](const Bitmap& s, int x, int y) { return referenceEdgeEmphasis(s, x, y, emphasisPercent); }};
}

ReferenceCase medianCase(const char* name, Region region, int windowSize)
{
    return {name, region, false,
            [windowSize](TMonitor2& window, const Region& r) {
                answer<TDialoga2F>([&](TDialoga2F& dialog) {
                    chooseRegion(dialog, r);
                    // The bar holds the arm of the cross, not the window size: size 9 sets 4, size
                    // 5 sets 2 and size 3 sets 1.
                    dialog.ScrollBar5->setValue((windowSize - 1) / 2);
                });
                window.MEDClick(nullptr);
            },
            [windowSize](const Bitmap& s, int x, int y) { return referenceMedian(s, x, y, windowSize); }};
}

ReferenceCase quantizationCase(const char* name, Region region, int bitsKept)
{
    return {name, region, false,
            [bitsKept](TMonitor2& window, const Region& r) {
                answer<TDialoga8>([&](TDialoga8& dialog) {
                    chooseRegion(dialog, r);
                    // The bar holds the number of bits kept while the reference takes the number
                    // of levels, hence the shift below: 3 bits are 8 levels.
                    dialog.ScrollBar5->setValue(bitsKept);
                });
                window.QuantClick(nullptr);
            },
            [bitsKept](const Bitmap& s, int x, int y) { return referenceQuantization(s, x, y, 1 << bitsKept); }};
}

// With the ends left out this is exactly the 720 x 551 picture; edge emphasis goes one row and one
// element past it. In the 600-row picture the lowest rows stay plain copies.
constexpr Region kWholePicture{0, 551, 0, 720};
// On the 201 x 149 picture only rows 100 to 148 and elements 50 to 200 are hit. The 800 x 100
// picture ends at row 99, so its result must be the plain copy.
constexpr Region kInside{100, 300, 50, 601};

// Eleven cases times four sizes make 44 tests, named like GammaWhole_720x551.
INSTANTIATE_TEST_SUITE_P(
    Operations, ThroughTheRealRun,
    testing::Combine(testing::Values(gammaCase("GammaWhole", kWholePicture, 37), gammaCase("GammaInside", kInside, 250),
                                     contrastCase("ContrastWhole", kWholePicture, 30, 200),
                                     contrastCase("ContrastInside", kInside, 0, 1),
                                     edgeCase("EdgeWhole", kWholePicture, 77), edgeCase("EdgeInside", kInside, 2),
                                     medianCase("Median9Whole", kWholePicture, 9),
                                     medianCase("Median5Inside", kInside, 5),
                                     medianCase("Median3Whole", kWholePicture, 3),
                                     quantizationCase("QuantizationWhole", kWholePicture, 3),
                                     quantizationCase("QuantizationInside", kInside, 1)),
                     testing::ValuesIn(kPictureSizes)),
    [](const testing::TestParamInfo<std::tuple<ReferenceCase, PictureSize>>& c) {
        const PictureSize size = std::get<PictureSize>(c.param);
        return std::string(std::get<ReferenceCase>(c.param).name) + "_" + std::to_string(size.width) + "x" +
               std::to_string(size.height);
    });

// --- The frame.

struct Command {
    // Doubles as the object name of the menu item; with "Click" added it is the handler's name in
    // the operations table.
    const char* name;
    void (TMonitor2::*click)(QObject*);
    bool hidesTitlePicture;
    // The operation's own dialog and its place among the program's windows.
    QDialog* (*dialog)();
    int windowOrder;
};

class EveryCommand : public ProcessingRun, public testing::WithParamInterface<Command> {};

TEST_P(EveryCommand, LeavesTheWorkbenchShowingTheProcessedPicture)
{
    // Everything from here to the progress bar is set to a value the run must either change or
    // leave alone, so the defaults of a new window cannot satisfy the checks by chance.
    window->Image1->setPicture(randomPicture(300, 200, 3));
    window->Image1->show();
    window->Button1->setEnabled(true);
    window->Button1->show();
    window->ScrollBar1->setPosition(40);
    window->LinePosition = 40;
    window->SelectedRow = 40;
    window->TracedRow = 40;
    window->Image5->canvas().fill(toolkit::clWhite);
    window->ProgressBar1->setValue(37);

    // These checks run inside the click handler, while the dialog is up. The run has already been
    // counted at that moment.
    testing_support::answerWith([this](QDialog& shown) {
        // While the dialog is up no picture is visible and the bar keeps its value.
        EXPECT_TRUE(window->Image1->isHidden());
        EXPECT_TRUE(window->Image2->isHidden());
        EXPECT_EQ(window->ProgressBar1->value(), 37);
        EXPECT_EQ(window->ProcessCount, 1);
        dynamic_cast<TRegionDialog&>(shown).OKBtn->click();
    });
    (window.get()->*GetParam().click)(nullptr);

    EXPECT_EQ(window->ProcessCount, 1);
    // 551 is one past the last row of a 551-row picture. The marker and the selector go there,
    // while the three row numbers below keep the line chosen before the run.
    EXPECT_EQ(window->MarkedRow, 551);
    EXPECT_EQ(window->ScrollBar1->position(), 551);
    EXPECT_EQ(window->LinePosition, 40);
    EXPECT_EQ(window->SelectedRow, 40);
    EXPECT_EQ(window->TracedRow, 40);
    EXPECT_TRUE(window->Button1->isHidden());
    EXPECT_FALSE(window->Button1->isEnabled());
    EXPECT_TRUE(window->Button2->isHidden());
    EXPECT_FALSE(window->Button2->isEnabled());
    EXPECT_TRUE(window->Button3->isHidden());
    EXPECT_TRUE(window->Image1->isHidden());
    EXPECT_FALSE(window->Image2->isHidden());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(window->Image3->isHidden(), GetParam().hidesTitlePicture);
    EXPECT_EQ(window->Label16->text(), QStringLiteral("Обработанное изображение"));
    // The canvas was filled with white above, so a black one shows that the run cleared it.
    EXPECT_EQ(window->Image5->pictureBitmap(), Bitmap(725, 112, toolkit::clBlack));
    // No override cursor may be left on the application once the run is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(processed().width(), 300);
    EXPECT_EQ(processed().height(), 200);
}

// The dialogs are given as functions because these values are built before SetUp creates the
// dialogs; the global pointers have to be read during the test.
INSTANTIATE_TEST_SUITE_P(
    Menu, EveryCommand,
    testing::Values(Command{"Gamma", &TMonitor2::GammaClick, false, []() -> QDialog* { return Dialoga6; }, 2},
                    Command{"Dynamic", &TMonitor2::DynamicClick, false, []() -> QDialog* { return Dialoga1; }, 5},
                    Command{"Contour", &TMonitor2::ContourClick, true, []() -> QDialog* { return Dialoga2; }, 6},
                    Command{"MED", &TMonitor2::MEDClick, true, []() -> QDialog* { return Dialoga2F; }, 9},
                    Command{"Quant", &TMonitor2::QuantClick, false, []() -> QDialog* { return Dialoga8; }, 10}),
    [](const testing::TestParamInfo<Command>& c) { return std::string(c.param.name); });

TEST_P(EveryCommand, OnTheTitleScreenWorksOnAnEmptyPicture)
{
    // No picture was opened, so the run goes through with an empty source. It is counted all the
    // same.
    keepDialog();
    (window.get()->*GetParam().click)(nullptr);
    EXPECT_EQ(window->ProcessCount, 1);
    EXPECT_TRUE(source().isEmpty());
    EXPECT_TRUE(processed().isEmpty());
    EXPECT_TRUE(window->Panel5->isHidden());
    EXPECT_EQ(window->Image3->isHidden(), GetParam().hidesTitlePicture);
}

// The menu item runs its named handler: the same operation's dialog and run.
TEST_P(EveryCommand, ItsMenuItemRunsItsNamedHandler)
{
    // Stores the address of the dialog that appears and closes it with OK. The pointer is captured
    // by reference, so it must outlive the handler call, as both locals below do.
    const auto recordDialog = [](const QDialog*& dialog) {
        testing_support::answerWith([&dialog](QDialog& shown) {
            dialog = &shown;
            dynamic_cast<TRegionDialog&>(shown).OKBtn->click();
        });
    };
    const QDialog* ofHandler = nullptr;
    const QDialog* ofItem = nullptr;
    recordDialog(ofHandler);
    (window.get()->*GetParam().click)(nullptr);
    // An answer serves one dialog, so the second run needs its own.
    recordDialog(ofItem);
    window->findChild<QAction*>(QString::fromLatin1(GetParam().name))->trigger();
    EXPECT_EQ(ofHandler, GetParam().dialog());
    EXPECT_EQ(ofItem, ofHandler);
    EXPECT_EQ(window->ProcessCount, 2);
}

// The row test below looks up each known command; this count catches a row that none of them
// names.
TEST(OperationsTable, HoldsTheFiveOperationsOfTheMenu) { EXPECT_EQ(processing::operations().size(), 5U); }

// The operation's row in the table: the item, the handler it names, where its
// dialog is made, in the order of the menu.
TEST_P(EveryCommand, HasItsRowInTheOperationsTable)
{
    const std::span<const processing::Operation> rows = processing::operations();
    const auto row = std::ranges::find_if(
        rows, [](const processing::Operation& o) { return std::string(o.menuItem) == GetParam().name; });
    // Must stop the test here, since the lines below dereference the row.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(std::string(row->handler), std::string(GetParam().name) + "Click");
    EXPECT_EQ(row->windowOrder, GetParam().windowOrder);
    EXPECT_EQ(row->hidesTitlePicture, GetParam().hidesTitlePicture);
    // The row's index in the table is also the item's position in the menu, so reordering one
    // without the other fails.
    EXPECT_EQ(window->Parameters->actions().at(row - rows.begin())->objectName(), QString::fromLatin1(GetParam().name));
    EXPECT_EQ(row->dialog.get(), GetParam().dialog());
}

TEST_F(ProcessingRun, CopiesTheParametersIntoTheMainWindow)
{
    answer<TDialoga6>([](TDialoga6& dialog) { dialog.ScrollBar5->setValue(250); });
    window->GammaClick(nullptr);
    EXPECT_EQ(window->GammaPercent, 250);
    answer<TDialoga1>([](TDialoga1& dialog) {
        // The end is set before the start, the other way round from contrastCase, and both values
        // still have to arrive.
        dialog.ScrollBar6->setValue(90);
        dialog.ScrollBar5->setValue(20);
    });
    window->DynamicClick(nullptr);
    EXPECT_EQ(window->DynamicRangeStart, 20);
    EXPECT_EQ(window->DynamicRangeEnd, 90);
    EXPECT_EQ(window->ProcessCount, 2);
}

struct EmptyRegionCase {
    void (TMonitor2::*click)(QObject*);
    Region region;
};

class EmptyRegionRun : public ProcessingRun, public testing::WithParamInterface<EmptyRegionCase> {};

TEST_P(EmptyRegionRun, ShowsThePlainCopyOfTheSource)
{
    window->Image1->setPicture(randomPicture(720, 551, 5));
    testing_support::answerWith([](QDialog& shown) {
        auto& dialog = dynamic_cast<TRegionDialog&>(shown);
        chooseRegion(dialog, GetParam().region);
        dialog.OKBtn->click();
    });
    (window.get()->*GetParam().click)(nullptr);
    EXPECT_EQ(processed(), source());
    EXPECT_EQ(window->ProcessCount, 1);
    EXPECT_EQ(window->MarkedRow, 551);
}

// For operations that leave out the end, equal bounds such as 200 and 200 are already empty.
// Contour includes its end, so its bounds must cross, as with 201 and 200; equal ones would still
// give a row.
INSTANTIATE_TEST_SUITE_P(Cases, EmptyRegionRun,
                         testing::Values(EmptyRegionCase{&TMonitor2::QuantClick, {200, 200, 0, 720}},
                                         EmptyRegionCase{&TMonitor2::MEDClick, {300, 100, 0, 720}},
                                         EmptyRegionCase{&TMonitor2::DynamicClick, {0, 480, 400, 400}},
                                         EmptyRegionCase{&TMonitor2::ContourClick, {201, 200, 0, 720}},
                                         EmptyRegionCase{&TMonitor2::ContourClick, {0, 480, 401, 400}}));

TEST_F(ProcessingRun, CancelStillRunsWithTheMovedValues)
{
    window->Image1->setPicture(Bitmap(720, 551, processing_tests::grey(200)));
    // false presses Cancel after the bar was moved. The run still takes place, with the value from
    // the bar.
    answer<TDialoga8>([](TDialoga8& dialog) { dialog.ScrollBar5->setValue(1); }, false);
    window->QuantClick(nullptr);
    EXPECT_EQ(Dialoga8->LevelCount, 2);
    // One bit kept gives the mask 0x80, and 200 (0xC8) & 0x80 is 128. The last pixel is checked as
    // well, because the untouched region bars have to reach the far corner.
    EXPECT_EQ(processed().pixel(10, 10), processing_tests::grey(128));
    EXPECT_EQ(processed().pixel(719, 550), processing_tests::grey(128));
}

TEST_F(ProcessingRun, ASecondRunStartsAgainFromTheSource)
{
    window->Image1->setPicture(randomPicture(720, 551, 9));
    const Bitmap original = source();
    answer<TDialoga8>([](TDialoga8& dialog) { dialog.ScrollBar5->setValue(1); });
    window->QuantClick(nullptr);
    // Makes sure the first run changed something; without that the final comparison would prove
    // nothing.
    ASSERT_NE(processed(), original);
    // Gamma 100 keeps every sample, so the result equals the original only if the run read the
    // source and not the quantized picture.
    answer<TDialoga6>([](TDialoga6& dialog) { dialog.ScrollBar5->setValue(100); });
    window->GammaClick(nullptr);
    EXPECT_EQ(processed(), original);
    EXPECT_EQ(window->ProcessCount, 2);
}

TEST_F(ProcessingRun, TakesTheMarkerOffTheSourceFirst)
{
    window->Image1->setPicture(randomPicture(720, 551, 11));
    const Bitmap original = source();
    // The marker as a line selection leaves it on row 300.
    window->Marker.drawOver(300, window->Image1->pictureBitmap(), window->Image2->pictureBitmap());
    // Shows that the marker is really in the picture before the run has to remove it.
    ASSERT_EQ(source().pixel(6, 300), toolkit::clBlack);

    // With a gamma that changes nothing, a marker left in the source would show up as a black row
    // in the result too.
    answer<TDialoga6>([](TDialoga6& dialog) { dialog.ScrollBar5->setValue(100); });
    window->GammaClick(nullptr);
    EXPECT_EQ(source(), original);
    EXPECT_EQ(processed(), original);
    EXPECT_EQ(window->MarkedRow, 551);
}

TEST_F(ProcessingRun, ProgressShowsEveryRowOfTheRegion)
{
    window->Image1->setPicture(randomPicture(720, 551, 13));
    // QProgressBar sends valueChanged only when the value differs, so the bar starts at 50 to make
    // the first 0 visible. Before the second run it stands at 98, which serves the same purpose.
    window->ProgressBar1->setValue(50);
    std::vector<int> shown;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [&shown](int value) { shown.push_back(value); });

    answer<TDialoga8>([](TDialoga8& dialog) { chooseRegion(dialog, {100, 200, 0, 720}); });
    window->QuantClick(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);  // after row 100
    EXPECT_EQ(shown.back(), 98);  // after row 199, the last one
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

    shown.clear();
    answer<TDialoga2>([](TDialoga2& dialog) { chooseRegion(dialog, {100, 200, 0, 720}); });
    window->ContourClick(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);  // after row 200: the end row is done too
}

}  // namespace
