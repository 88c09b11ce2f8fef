#pragma once

#include <QString>

#include <functional>

class QDialog;

namespace testing_support {

// Answers for the next modal window, delivered from inside its event loop.
void chooseFile(const QString& path);  // a file dialog: confirm this name
void cancelFileDialog();               // a file dialog: Cancel
// An error box: record its text and press OK.
void acceptErrorBox(QString* text);
// Any window: run this on it (move bars, press buttons).
void answerWith(std::function<void(QDialog&)> answer);

}  // namespace testing_support
