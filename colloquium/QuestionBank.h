#pragma once

#include <QString>

#include <array>
#include <optional>

namespace colloquium {

inline constexpr int kQuestionCount = 5;
inline constexpr int kAnswerCount = 4;
inline constexpr int kQuestionLineCount = 4;

// One question of the colloquium: four text lines and four answers, the first
// answer being the right one.
struct Question {
    // A line without a value is left as the previous question set it.
    std::array<std::optional<QString>, kQuestionLineCount> lines;
    std::array<QString, kAnswerCount> answers;
    // The right answer may land on slots 0 .. rotationCount - 1 from the top.
    int rotationCount;
};

// The questions 1 to 5, in the order they are asked.
const std::array<Question, kQuestionCount>& questionBank();

// The reading-list line of a question (1 to 5): the course textbook and the
// section that covers the question.
QString readingListLine(int question);

}  // namespace colloquium
