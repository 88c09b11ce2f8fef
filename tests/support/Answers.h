#pragma once

#include <QString>

#include <functional>

class QDialog;
class QFileDialog;

namespace testing_support {

// Answers for the next modal window, delivered from inside its event loop.
void chooseFile(const QString& path);  // a file dialog: confirm this name
void cancelFileDialog();               // a file dialog: Cancel
// An error box: record its text and press OK.
void acceptErrorBox(QString* text);
// Puts a name into a file dialog as a person types it, and confirms it with
// the dialog's own Open or Save button.
void enterFileName(QFileDialog& dialog, const QString& path);
// Any window: run this on it (move bars, press buttons).
void answerWith(std::function<void(QDialog&)> answer);

}  // namespace testing_support
