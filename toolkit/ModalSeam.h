#pragma once

#include <QDialog>

#include <functional>

namespace toolkit {

// Every modal window, file dialog and error box of the program is run through
// runModal(). A person answers it with mouse and keys; a test answers it by
// queueing an answer that is delivered from inside the dialog's own event
// loop, so both take the same code paths (the same buttons are clicked).
using ModalAnswer = std::function<void(QDialog&)>;

void answerNextModal(ModalAnswer answer);
int pendingModalAnswers();
void dropModalAnswers();

// When set (tests), a modal window that finds no queued answer is closed at
// once with reject() and reported through the given callback, so a forgotten
// answer fails the test instead of hanging it.
void setUnansweredModalHandler(std::function<void(QDialog&)> handler);

int runModal(QDialog& dialog);

}  // namespace toolkit
