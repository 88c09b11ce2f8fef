#pragma once

#include <QString>

#include <functional>

class QDialog;
class QFileDialog;

namespace testing_support {

// Answers for the next modal window, delivered from inside its event loop.
void chooseFile(const QString& path);  // a file dialog: paste this name and confirm it
void cancelFileDialog();               // a file dialog: Cancel
// An error box: record its text and press OK.
void acceptErrorBox(QString* text);
// Gives a file dialog's name box the keyboard, with its text selected, as a
// person does before typing over it.
void focusNameBox(QFileDialog& dialog);
// Types a name into a file dialog's name box with key events, one character
// at a time, as a person types it; the keys reach the dialog's window, so a
// completion list that is open gets them first, as it would on a desktop.
void typeFileName(QFileDialog& dialog, const QString& name);
// Types the name and confirms it with Enter.
void enterFileName(QFileDialog& dialog, const QString& path);
// Puts a whole name into the name box at once, as a paste does, and confirms
// it with Enter: the dialog takes it as it takes a typed one, without a key
// event per character (the tests of the dialog itself type).
void pasteFileName(QFileDialog& dialog, const QString& path);
// Any window: run this on it (move bars, press buttons).
void answerWith(std::function<void(QDialog&)> answer);

}  // namespace testing_support
