#include "ColloquiumProgress.h"

#include <numeric>
#include <random>

namespace colloquium {
namespace {

constexpr std::array<int, kAnswerCount> kAnswerSlots = {196, 228, 260, 292};

}  // namespace

ColloquiumProgress::ColloquiumProgress(Clock clock) : clock_(std::move(clock)) { restart(); }

std::time_t ColloquiumProgress::systemClock() { return std::time(nullptr); }

void ColloquiumProgress::restart()
{
    Score = 0;
    AnsweredCount = 0;
    AnswerSlots = kAnswerSlots;
    AnswerRotation = 0;
    for (int question = 1; question <= kQuestionCount; ++question) {
        ReferenceLines.at(question - 1) = readingListLine(question);
        ReferenceHeights.at(question - 1) = kReadingLineHeight;
    }
}

int ColloquiumProgress::drawRotation(int count)
{
    std::mt19937 generator(static_cast<std::mt19937::result_type>(clock_()));
    AnswerRotation = static_cast<int>(generator() % static_cast<std::mt19937::result_type>(count));
    return AnswerRotation;
}

int ColloquiumProgress::answerTop(int button) const
{
    return AnswerSlots.at((button - 1 + AnswerRotation) % kAnswerCount);
}

void ColloquiumProgress::recordAnswer(bool right)
{
    ++AnsweredCount;
    if (!right || AnsweredCount > kQuestionCount)
        return;
    ++Score;
    ReferenceLines.at(AnsweredCount - 1).clear();
    ReferenceHeights.at(AnsweredCount - 1) = 0;
}

int ColloquiumProgress::readingLineTop(int question) const
{
    return kReadingListStart + std::accumulate(ReferenceHeights.begin(), ReferenceHeights.begin() + question, 0);
}

}  // namespace colloquium
