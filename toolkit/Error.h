#pragma once

#include <QString>

#include <stdexcept>

namespace toolkit {

// The program's one error family: a handler that meets bad input throws it,
// the application shows its text in the error box and the program goes on.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

}  // namespace toolkit
