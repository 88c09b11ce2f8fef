#include "ModalSeam.h"

#include <QTimer>

#include <deque>

namespace toolkit {
namespace {

std::deque<ModalAnswer>& answers()
{
    static std::deque<ModalAnswer> queue;
    return queue;
}

std::function<void(QDialog&)>& unansweredHandler()
{
    static std::function<void(QDialog&)> handler;
    return handler;
}

}  // namespace

void answerNextModal(ModalAnswer answer) { answers().push_back(std::move(answer)); }

int pendingModalAnswers() { return static_cast<int>(answers().size()); }

void dropModalAnswers() { answers().clear(); }

void setUnansweredModalHandler(std::function<void(QDialog&)> handler) { unansweredHandler() = std::move(handler); }

int runModal(QDialog& dialog)
{
    if (!answers().empty()) {
        ModalAnswer answer = std::move(answers().front());
        answers().pop_front();
        QTimer::singleShot(0, &dialog, [&dialog, answer = std::move(answer)] { answer(dialog); });
    } else if (unansweredHandler()) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            unansweredHandler()(dialog);
            dialog.reject();
        });
    }
    return dialog.exec();
}

}  // namespace toolkit
