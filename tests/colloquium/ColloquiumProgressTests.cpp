/*
 * Tests the state behind the colloquium without its window: where the answer buttons go, the score
 * and the reading list. Time enters only through the clock function given to ColloquiumProgress,
 * so the tests stop it or step it by hand and get repeatable draws. A drawn rotation is kept in
 * AnswerRotation, which answerTop turns into a position. Each recorded answer changes the counts
 * and, when right, empties the line of its question, which moves the later lines up.
 */
#include "colloquium/ColloquiumProgress.h"

#include <gtest/gtest.h>

#include <set>

using colloquium::ColloquiumProgress;

namespace {

ColloquiumProgress progressAt(std::time_t second)
{
    return ColloquiumProgress([second] { return second; });
}

// The rotations drawn over a range in each of many consecutive seconds.
std::set<int> rotationsOverAWhile(int count)
{
    std::set<int> seen;
    std::time_t now = 1'700'000'000;
    // The clock holds a reference to now, so the loop's increment moves this object's time on by
    // one second per draw.
    ColloquiumProgress progress([&now] { return now; });
    for (int second = 0; second < 600; ++second, ++now)
        seen.insert(progress.drawRotation(count));
    return seen;
}

}  // namespace

struct PlacementCase {
    int rotation;
    std::array<int, 4> tops;  // of answer buttons 1..4
};

class AnswerPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(AnswerPlacement, PutsTheRightAnswerOnTheSlotOfTheRotationAndTheOthersBelowItInTurn)
{
    ColloquiumProgress progress = progressAt(0);
    progress.AnswerRotation = GetParam().rotation;
    // Buttons count from 1 and the table from 0. The expected top is 196 + 32 * ((button - 1 +
    // rotation) % 4): with rotation 1, button 4 wraps round to 196.
    for (int button = 1; button <= 4; ++button)
        EXPECT_EQ(progress.answerTop(button), GetParam().tops.at(button - 1)) << "button " << button;
}

INSTANTIATE_TEST_SUITE_P(EachRotation, AnswerPlacement,
                         testing::Values(PlacementCase{0, {196, 228, 260, 292}}, PlacementCase{1, {228, 260, 292, 196}},
                                         PlacementCase{2, {260, 292, 196, 228}},
                                         PlacementCase{3, {292, 196, 228, 260}}));

TEST(AnswerRotation, ThreeRotationsNeverReachTheBottomSlotWhileFourDo)
{
    // Comparing whole sets demands that every rotation turns up within the 600 seconds and that no
    // other does. Rotation 3 is the one that puts button 1 on the bottom slot, 292.
    EXPECT_EQ(rotationsOverAWhile(3), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(rotationsOverAWhile(4), (std::set<int>{0, 1, 2, 3}));
}

TEST(AnswerRotation, TwoDrawsWithinOneSecondOverTheSameRangeAgree)
{
    for (std::time_t second : {0, 1, 59, 1'700'000'123}) {
        ColloquiumProgress progress = progressAt(second);
        // The clock stands still, so a second draw has to repeat the first; the object's earlier
        // draw must not influence it.
        const int first = progress.drawRotation(3);
        EXPECT_EQ(progress.drawRotation(3), first) << "second " << second;
        EXPECT_EQ(progress.AnswerRotation, first);
    }
}

TEST(ColloquiumScore, ARightAnswerScoresAndTakesItsLineOffTheReadingList)
{
    ColloquiumProgress progress = progressAt(0);
    progress.recordAnswer(false);
    progress.recordAnswer(true);
    EXPECT_EQ(progress.AnsweredCount, 2);
    EXPECT_EQ(progress.Score, 1);
    EXPECT_EQ(progress.ReferenceLines.at(0), colloquium::readingListLine(1));
    EXPECT_EQ(progress.ReferenceHeights.at(0), 25);
    EXPECT_TRUE(progress.ReferenceLines.at(1).isEmpty());
    EXPECT_EQ(progress.ReferenceHeights.at(1), 0);
    // A line's top is 191 plus the heights up to and including its own. The first gives 191 + 25 =
    // 216; the second now has height 0, so the third stands at 191 + 25 + 0 + 25 = 241 instead of
    // 266.
    EXPECT_EQ(progress.readingLineTop(1), 216);
    EXPECT_EQ(progress.readingLineTop(3), 241);
}

TEST(ColloquiumScore, RestartingBringsBackEveryReadingListLine)
{
    ColloquiumProgress progress = progressAt(0);
    for (int question = 0; question < 5; ++question)
        progress.recordAnswer(true);
    // Makes sure that all five lines were really taken off before the restart, or the positions
    // below would prove nothing.
    ASSERT_TRUE(progress.allRight());
    progress.restart();
    EXPECT_EQ(progress.Score, 0);
    EXPECT_EQ(progress.AnsweredCount, 0);
    for (int question = 1; question <= 5; ++question)
        EXPECT_EQ(progress.readingLineTop(question), 191 + 25 * question);
}

TEST(ReadingList, EachLineIsABlankTheTextbookAndTheSectionOfItsQuestion)
{
    const QString textbook = QStringLiteral(" «Электронные устройства регистрации и отображения информации». Раздел ");
    const std::array<QString, 5> sections = {QStringLiteral("2.7"), QStringLiteral("6.1"), QStringLiteral("3.8"),
                                             QStringLiteral("6.8"), QStringLiteral("5.2")};
    for (int question = 1; question <= 5; ++question)
        EXPECT_EQ(colloquium::readingListLine(question), textbook + sections.at(question - 1));
}
