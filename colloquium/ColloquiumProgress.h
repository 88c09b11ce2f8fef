#pragma once

#include "QuestionBank.h"

#include <QString>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>

namespace colloquium {

// The run of one colloquium: the score, the answer placement of the question
// on screen and the reading list of the questions answered wrongly. The window
// shows what this holds; tests drive it directly.
class ColloquiumProgress {
public:
    // The clock in whole seconds that seeds the rotation of every question.
    using Clock = std::function<std::time_t()>;

    static constexpr int kReadingListStart = 191;
    static constexpr int kReadingLineHeight = 25;

    explicit ColloquiumProgress(Clock clock = systemClock);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Back to question 1: no answers, every reading-list line in place.
    void restart();

    // Draws the rotation of the next question from 0 .. count - 1 with a
    // generator seeded afresh from the clock, so two draws within one second
    // over the same range agree.
    int drawRotation(int count);

    // The top of answer button 1..4 under the current rotation; button 1
    // carries the right answer and lands on slot AnswerRotation.
    int answerTop(int button) const;

    // Records the answer to the question on screen. A right answer scores and
    // takes the question's line off the reading list.
    void recordAnswer(bool right);

    bool allRight() const { return Score == kQuestionCount; }

    // The top of reading-list line 1..5: the lines still on the list stack
    // from the first line's top down, in question order and without gaps.
    int readingLineTop(int question) const;

    static std::time_t systemClock();

    std::uint8_t Score = 0;
    std::uint8_t AnsweredCount = 0;
    std::array<int, kAnswerCount> AnswerSlots{};
    int AnswerRotation = 0;
    std::array<QString, kQuestionCount> ReferenceLines;
    std::array<int, kQuestionCount> ReferenceHeights{};

private:
    Clock clock_;
};

}  // namespace colloquium
