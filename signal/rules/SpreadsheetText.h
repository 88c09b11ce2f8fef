#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A table as every table the workbench saves or copies is written: a heading
// line, then one line of fields per row.
namespace line_signal {

class SpreadsheetText {
public:
    explicit SpreadsheetText(const QStringList& headings);

    void addLine(const QStringList& fields);

    // The file for a spreadsheet: UTF-8 with the byte order mark spreadsheet
    // programs look for, fields separated by semicolons, lines ending in CR LF.
    QByteArray toUtf8() const;
    // The text a spreadsheet takes from the clipboard: fields separated by
    // tabs, each line ending in a line feed.
    QString toClipboardText() const;

private:
    QString joined(QLatin1StringView fieldSeparator, QLatin1StringView lineEnd) const;

    QList<QStringList> lines_;
};

// A number with the given decimals and the decimal comma, as a Russian
// spreadsheet reads it: a negative value with the given minus sign (the
// hyphen-minus a spreadsheet takes for a number unless told otherwise), and
// no sign where the value rounds to zero.
QString decimalCommaText(double value, int decimals, QChar minusSign = QLatin1Char('-'));

}  // namespace line_signal
