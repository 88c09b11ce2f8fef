#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a file for a spreadsheet, as every table the workbench saves is
// written: UTF-8 with the byte order mark spreadsheet programs look for, a
// heading line, fields separated by semicolons, lines ending in CR LF.
namespace linesignal {

class SpreadsheetText {
public:
    explicit SpreadsheetText(const QStringList& headings);

    void addLine(const QStringList& fields);
    QByteArray toUtf8() const { return text_.toUtf8(); }

private:
    QString text_;
};

// A number with the given decimals and the decimal comma, as a Russian
// spreadsheet reads it: a negative value with the given minus sign (the
// hyphen-minus a spreadsheet takes for a number unless told otherwise), and
// no sign where the value rounds to zero.
QString decimalCommaText(double value, int decimals, QChar minusSign = QLatin1Char('-'));

}  // namespace linesignal
