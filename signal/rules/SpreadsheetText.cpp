#include "SpreadsheetText.h"

#include <algorithm>
#include <cmath>

namespace line_signal {

SpreadsheetText::SpreadsheetText(const QStringList& headings) : lines_{headings} {}

void SpreadsheetText::addLine(const QStringList& fields) { lines_.append(fields); }

QByteArray SpreadsheetText::toUtf8() const
{
    return (QChar(0xFEFF) + joined(QLatin1StringView(";"), QLatin1StringView("\r\n"))).toUtf8();
}

QString SpreadsheetText::toClipboardText() const { return joined(QLatin1StringView("\t"), QLatin1StringView("\n")); }

QString SpreadsheetText::joined(QLatin1StringView fieldSeparator, QLatin1StringView lineEnd) const
{
    QString text;
    for (const QStringList& fields : lines_)
        text += fields.join(fieldSeparator) + lineEnd;
    return text;
}

QString decimalCommaText(double value, int decimals, QChar minusSign)
{
    QString text = QString::number(std::abs(value), 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const bool roundsToZero =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char(','); });
    if (value < 0 && !roundsToZero)
        text.prepend(minusSign);
    return text;
}

}  // namespace line_signal
