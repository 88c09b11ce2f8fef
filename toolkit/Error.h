#pragma once

#include <QString>

#include <stdexcept>

namespace toolkit {

// The program's one error family: a handler that meets bad input throws it,
// the application shows its text in the error box and the program goes on.
//
// The text is kept as given: a file name in it may hold bytes that are not
// UTF-8 (toolkit/input/FileName.h), which the UTF-8 of what() cannot carry.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

}  // namespace toolkit
