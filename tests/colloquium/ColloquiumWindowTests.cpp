/*
 * Drives the five-question window through its real modal loop and checks what it shows, scores and
 * does with the keyboard. A test hands `showAnd` a callback; the callback runs while the window is
 * open, reads the window's own controls and `Progress`, and the exit button then ends the showing.
 * Because the window belongs to the fixture, two showings in one test use the same object, which
 * is how starting over is tested. Tests that depend on where the answers stand fix or step the
 * clock in `Progress` before the window is shown, since the rotation of the answers is drawn from
 * it.
 */
#include "colloquium/Kollokmc.h"
#include "tests/support/Answers.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

QString blanks(int count) { return QString(count, QLatin1Char(' ')); }

// The expected line is spelled out here, leading blank included, instead of being asked of the
// window's code, so a change to that text shows up as a failure.
QString readingLine(const char* section)
{
    return QStringLiteral(" «Электронные устройства регистрации и отображения информации». Раздел ") +
           QString::fromLatin1(section);
}

// A second of the clock at which a draw over `count` rotations gives `rotation`.
std::time_t secondGiving(int count, int rotation)
{
    // There is no upper bound: a rotation that `drawRotation` never gives for this count would
    // keep the search running for ever, so callers must ask only for possible pairs.
    for (std::time_t second = 0;; ++second) {
        // Each second gets a new probe with its clock held there, so no earlier draw can influence
        // the one tested.
        colloquium::ColloquiumProgress probe([second] { return second; });
        if (probe.drawRotation(count) == rotation)
            return second;
    }
}

}  // namespace

class ColloquiumWindow : public testing::Test {
protected:
    // One showing of the window: `whileShown` runs inside its modal loop, then
    // the exit button closes it.
    int showAnd(const std::function<void()>& whileShown)
    {
        // The handler has to be in place before `ShowModal`, which returns only after the window
        // closes. An ASSERT that fails in `whileShown` returns from that callback alone, so the
        // click on the exit button still comes and the test cannot hang in the modal loop.
        testing_support::answerWith([this, whileShown](QDialog&) {
            whileShown();
            box.OKButton->click();
        });
        return box.ShowModal();
    }

    // `RadioButton1` is the right answer wherever the rotation has put it, and `RadioButton3`
    // stands for a wrong one. A click also brings the next question, so calls must follow the
    // order of the questions.
    void answer(bool right) { (right ? box.RadioButton1 : box.RadioButton3)->click(); }

    void answerAll(const std::array<bool, 5>& rightAnswers)
    {
        for (bool right : rightAnswers)
            answer(right);
    }

    // In order of the buttons' numbers, not of their places on the screen: index 0 is
    // `RadioButton1` even when it stands lowest.
    std::array<QRadioButton*, 4> answerButtons() const
    {
        return {box.RadioButton1, box.RadioButton2, box.RadioButton3, box.RadioButton4};
    }

    TKollokmBox box;
};

struct VerdictCase {
    const char* name;
    std::array<bool, 5> rightAnswers;
    // The reading-list lines that show text, top to bottom: top and text.
    std::vector<std::pair<int, QString>> readingList;
};

class ColloquiumVerdict : public ColloquiumWindow, public testing::WithParamInterface<VerdictCase> {};

TEST_P(ColloquiumVerdict, ShowsTheVerdictItsPictureAndTheSectionsOfTheWrongAnswers)
{
    const VerdictCase& expected = GetParam();
    // An empty reading list doubles as the mark of a pass. One wrong answer is enough to fail:
    // OnlyQuestion3Wrong scores 4 and still expects the negative verdict.
    const bool passed = expected.readingList.empty();
    showAnd([&] {
        answerAll(expected.rightAnswers);

        EXPECT_EQ(box.Progress.Score, std::count(expected.rightAnswers.begin(), expected.rightAnswers.end(), true));
        EXPECT_TRUE(box.Label6->isVisible());
        EXPECT_EQ(box.Label6->x(), 50);
        EXPECT_EQ(box.Label6->text(), passed ? QStringLiteral("ВАШИ ЗНАНИЯ ОЦЕНЕНЫ ПОЛОЖИТЕЛЬНО!!!")
                                             : QStringLiteral("ВАШИ ЗНАНИЯ НЕДОСТАТОЧНЫ!"));
        EXPECT_EQ(box.Image1->isVisible(), passed);
        EXPECT_EQ(box.Image2->isVisible(), !passed);
        EXPECT_EQ(box.Label7->isVisible(), !passed);
        if (!passed) {
            EXPECT_EQ(box.Label7->text(), QStringLiteral("ВАМ СЛЕДУЕТ ИЗУЧИТЬ ТЕОРИЮ, А ТАКЖЕ РАЗДЕЛЫ В ЛИТЕРАТУРЕ:"));
        }
        for (QWidget* question : {box.Label1, box.Label2, box.Label3, box.Label4, box.Label5})
            EXPECT_FALSE(question->isVisible()) << question->objectName().toStdString();
        for (QRadioButton* button : answerButtons())
            EXPECT_FALSE(button->isVisible());

        // Hidden and empty lines are both left out, so a case lists just what a student can read.
        // Labels are taken from 8 to 12, so the comparison also requires that order to run down
        // the window.
        std::vector<std::pair<int, QString>> shown;
        for (QLabel* line : {box.Label8, box.Label9, box.Label10, box.Label11, box.Label12})
            if (line->isVisible() && !line->text().isEmpty())
                shown.emplace_back(line->y(), line->text());
        EXPECT_EQ(shown, expected.readingList);
    });
}

// Questions 1 to 5 bring sections 2.7, 6.1, 3.8, 6.8 and 5.2. The lines close up without gaps, 25
// pixels apart from 216: with questions 2 and 4 wrong, 6.8 stands at 241, not at the 291 it has
// when all are wrong.
INSTANTIATE_TEST_SUITE_P(
    AnswerPatterns, ColloquiumVerdict,
    testing::Values(VerdictCase{"AllRight", {true, true, true, true, true}, {}},
                    VerdictCase{"OnlyQuestion3Wrong", {true, true, false, true, true}, {{216, readingLine("3.8")}}},
                    VerdictCase{"Questions2And4Wrong",
                                {true, false, true, false, true},
                                {{216, readingLine("6.1")}, {241, readingLine("6.8")}}},
                    VerdictCase{"AllWrong",
                                {false, false, false, false, false},
                                {{216, readingLine("2.7")},
                                 {241, readingLine("6.1")},
                                 {266, readingLine("3.8")},
                                 {291, readingLine("6.8")},
                                 {316, readingLine("5.2")}}}),
    [](const testing::TestParamInfo<VerdictCase>& verdict) { return std::string(verdict.param.name); });

TEST_F(ColloquiumWindow, TheExitButtonClosesTheWindowWithModalResultOne)
{
    // The empty callback leaves the exit button as the only input, so the result is the button's
    // own, with no question answered.
    EXPECT_EQ(showAnd([] {}), toolkit::mrOk);
}

TEST_F(ColloquiumWindow, EscapeKeepsTheWindowAndTheAnswersGiven)
{
    showAnd([&] {
        answer(true);
        answer(false);
        // The key goes where a person's key goes: to the control with the focus.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.Progress.AnsweredCount, 2);
        EXPECT_EQ(box.Progress.Score, 1);
    });
}

// A student with the keyboard alone: every question starts with the
// keyboard on its top answer, the arrows move along the answers without
// answering, Space or Enter answers, and only the verdict hands the keyboard
// to the exit button.
TEST_F(ColloquiumWindow, TheKeyboardAloneAnswersEveryQuestionAndReachesTheVerdict)
{
    showAnd([&] {
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // checks below would find none without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        const std::array<QRadioButton*, 4> answers = answerButtons();
        for (int question = 1; question <= 5; ++question) {
            SCOPED_TRACE(question);
            auto* focused = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            ASSERT_TRUE(std::find(answers.begin(), answers.end(), focused) != answers.end());
            // The rotation decides which button is on top, so the place is checked and not the
            // name.
            EXPECT_EQ(focused->y(), 196) << "the top answer";
            EXPECT_TRUE(box.testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus is not drawn";
            QTest::keyClick(focused, Qt::Key_Down);
            focused = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->y(), 228);
            EXPECT_EQ(box.Progress.AnsweredCount, question - 1);
            // Qt's radio buttons normally become checked when an arrow key moves between them;
            // here that would count as an answer.
            EXPECT_TRUE(std::none_of(answers.begin(), answers.end(), [](auto* a) { return a->isChecked(); }));
            // Questions 1, 3 and 5 are answered with Space, 2 and 4 with Enter, so both keys are
            // tried in one run.
            QTest::keyClick(focused, question % 2 ? Qt::Key_Space : Qt::Key_Return);
            EXPECT_EQ(box.Progress.AnsweredCount, question);
        }
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(box.Label6->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
    });
}

// The exit button is the window's default button, which the style marks as
// it marks a focused one: Tab to it has to draw the focus frame all the same,
// in the colour of the style's highlight, inside the button's border, and Tab
// away has to take it back.
TEST_F(ColloquiumWindow, TheExitButtonShowsTheFocusThatTabBringsToIt)
{
    showAnd([&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // The pixels inside the border (where neither the default nor the
        // focus outline lies) of the highlight's hue: far bluer than red, as
        // the button's grey face is not.
        const QColor highlight = box.OKButton->palette().color(QPalette::Highlight);
        const auto highlighted = [&](const QImage& button) {
            int count = 0;
            for (int y = 3; y < button.height() - 3; ++y)
                for (int x = 3; x < button.width() - 3; ++x) {
                    const QColor pixel = button.pixelColor(x, y);
                    // A pixel counts when its blue exceeds its red by more than a sixth of the
                    // highlight's own excess: for a highlight of red 48 and blue 198 the bar is
                    // 25, while grey gives 0. The measure needs a highlight that is bluer than
                    // red.
                    count += pixel.blue() - pixel.red() > (highlight.blue() - highlight.red()) / 6 ? 1 : 0;
                }
            return count;
        };
        // Taken while an answer still has the focus, before Tab is pressed; it is the picture the
        // button must return to at the end.
        const QImage withoutFocus = box.OKButton->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box.OKButton);
        const QImage withFocus = box.OKButton->grab().toImage();
        EXPECT_EQ(highlighted(withoutFocus), 0);
        // More than two full rows of the inner area: a button 75 pixels wide needs over 138. The
        // top and bottom edges of a frame one pixel thick just reach that, and its sides take it
        // past.
        EXPECT_GT(highlighted(withFocus), 2 * (withFocus.width() - 6)) << "no focus frame inside the button";
        QTest::keyClick(box.OKButton, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), box.OKButton);
        EXPECT_EQ(box.OKButton->grab().toImage(), withoutFocus);
    });
}

TEST_F(ColloquiumWindow, AWrongAnswerMovesOnWithoutScoringAndKeepsItsReadingLine)
{
    showAnd([&] {
        // A real press and release at a point inside the button, unlike `answer`, which calls
        // `click()` and passes by the mouse handling.
        QTest::mouseClick(box.RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(box.Progress.AnsweredCount, 1);
        EXPECT_EQ(box.Progress.Score, 0);
        EXPECT_EQ(box.Progress.ReferenceLines.at(0), readingLine("2.7"));
        EXPECT_EQ(box.Label1->text(),
                  QStringLiteral("2. Вопрос:   В какой области динамического диапазана яркости изображений "));
        for (QRadioButton* button : answerButtons()) {
            EXPECT_FALSE(button->isChecked());
            EXPECT_TRUE(button->isVisible());
        }
    });
}

TEST_F(ColloquiumWindow, ClosingInTheMiddleAndOpeningAgainStartsOverFromQuestion1)
{
    showAnd([&] {
        answer(false);
        answer(true);
        answer(true);
        // Makes sure there is a score to lose, or the zero expected at the next showing would
        // prove nothing.
        ASSERT_EQ(box.Progress.Score, 2);
    });
    showAnd([&] {
        EXPECT_EQ(box.Progress.Score, 0);
        EXPECT_EQ(box.Progress.AnsweredCount, 0);
        // All five lines must be back, including those of questions 2 and 3, which were answered
        // correctly in the first showing. Questions count from 1, the lines from 0.
        for (int question = 1; question <= 5; ++question)
            EXPECT_EQ(box.Progress.ReferenceLines.at(question - 1), colloquium::readingListLine(question));
        EXPECT_EQ(box.Label1->text(),
                  QStringLiteral("1. Вопрос:  Чем отличается АЧХ ахроматического канала зрительной системы"));
        EXPECT_EQ(box.RadioButton1->text(), QStringLiteral("   АЧХ ахроматического канала более широкополосна"));
        EXPECT_TRUE(box.Label5->isVisible());
        EXPECT_FALSE(box.Label6->isVisible());
    });
}

TEST_F(ColloquiumWindow, ShowingTheWindowAgainAfterAVerdictStartsOver)
{
    showAnd([&] { answerAll({false, false, false, false, false}); });
    showAnd([&] {
        EXPECT_EQ(box.Progress.AnsweredCount, 0);
        for (QWidget* hidden : {box.Label6, box.Label7, box.Label8, box.Label12})
            EXPECT_FALSE(hidden->isVisible());
        EXPECT_FALSE(box.Image1->isVisible());
        EXPECT_FALSE(box.Image2->isVisible());
        for (QRadioButton* button : answerButtons())
            EXPECT_TRUE(button->isVisible());
    });
}

TEST_F(ColloquiumWindow, QuestionLinesKeepTheirBlanksExactly)
{
    showAnd([&] {
        EXPECT_EQ(box.Label2->text(),
                  blanks(21) + QStringLiteral("человека от АЧХ оппонентных (цветоразностных) каналов ?"));
        EXPECT_EQ(box.Label3->text(), blanks(59));
        EXPECT_EQ(box.Label4->text(), blanks(48));
        answer(true);
        EXPECT_EQ(box.Label4->text(), blanks(21) + QStringLiteral("степени большим единицы:?  "));
        EXPECT_EQ(box.RadioButton3->text(), QStringLiteral("  В области серого; "));
        answer(true);
        EXPECT_EQ(box.Label1->text(),
                  QStringLiteral("3. Вопрос:  Как проявляется на изображении помеха, возникающаяя при его  "));
        EXPECT_EQ(box.Label2->text(), blanks(20) + QStringLiteral("квантования по яркости?  "));
        EXPECT_EQ(box.Label3->text(), blanks(12));
        // Qt treats a null string and an empty one as equal, so either passes here.
        EXPECT_EQ(box.Label4->text(), QString());
    });
}

TEST_F(ColloquiumWindow, Question4LeavesTheLastLineAsQuestion3LeftIt)
{
    showAnd([&] {
        answer(true);
        answer(true);
        // Question 3 leaves this label empty, so without a text of its own the test could not tell
        // a label left alone from one cleared by question 4.
        box.Label4->setText(QStringLiteral("left by question 3"));
        answer(true);
        EXPECT_EQ(box.Label1->text(), QStringLiteral("4.Вопрос: Фильтрация изображения медианным фильтром подавляет"));
        EXPECT_EQ(box.Label3->text(), blanks(1));
        EXPECT_EQ(box.Label4->text(), QStringLiteral("left by question 3"));
    });
}

struct RotationCase {
    int question;
    int count;     // rotations drawn from
    int rotation;  // the one this case makes the clock give
};

class ColloquiumPlacement : public ColloquiumWindow, public testing::WithParamInterface<RotationCase> {};

TEST_P(ColloquiumPlacement, PlacesTheAnswersOfTheQuestionByTheRotationDrawnFromTheClock)
{
    const RotationCase& placement = GetParam();
    const std::time_t second = secondGiving(placement.count, placement.rotation);
    // Must come before the showing, as question 1 has its rotation drawn by the time the callback
    // runs. The clock then stands still, so the question under test is drawn at the second that
    // was searched for, however long the earlier answers take.
    box.Progress.setClock([second] { return second; });
    showAnd([&] {
        for (int earlier = 1; earlier < placement.question; ++earlier)
            answer(true);
        EXPECT_EQ(box.Progress.AnswerRotation, placement.rotation);
        const std::array<int, 4> answerSlots = {196, 228, 260, 292};
        const std::array<QRadioButton*, 4> buttons = answerButtons();
        for (int button = 0; button < 4; ++button) {
            // The slots wrap round: with rotation 3, button 1 goes to slot 3, at 292, and button 2
            // to slot (1 + 3) % 4 = 0, at 196.
            EXPECT_EQ(buttons.at(button)->y(), answerSlots.at((button + placement.rotation) % 4))
                << "button " << button + 1;
            EXPECT_EQ(buttons.at(button)->x(), 23);
        }
    });
}

// Questions 1, 4 and 5 draw from three rotations, 2 and 3 from four. The counts must match the
// window's own, or the second found would give it another rotation.
INSTANTIATE_TEST_SUITE_P(EachQuestionAndRotation, ColloquiumPlacement,
                         testing::Values(RotationCase{1, 3, 0}, RotationCase{1, 3, 2}, RotationCase{2, 4, 1},
                                         RotationCase{2, 4, 3}, RotationCase{3, 4, 3}, RotationCase{4, 3, 1},
                                         RotationCase{5, 3, 2}));

TEST_F(ColloquiumWindow, Questions1And4And5NeverPutTheRightAnswerOnTheBottomLine)
{
    std::time_t now = 1'700'000'000;
    // The clock refers to `now` itself, so the `++now` of the loop moves the window's time on by
    // one second for each of the twelve showings.
    box.Progress.setClock([&now] { return now; });
    for (int showing = 0; showing < 12; ++showing, ++now) {
        showAnd([&] {
            for (int question = 1; question <= 5; ++question) {
                if (question != 2 && question != 3) {
                    // 292 is the lowest of the four slots. With rotations 0 to 2 the right answer
                    // gets no further down than 260; questions 2 and 3 may also draw 3, so they
                    // are passed over.
                    EXPECT_LT(box.RadioButton1->y(), 292) << "question " << question << " at " << now;
                }
                answer(true);
            }
        });
    }
}
