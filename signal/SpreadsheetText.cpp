#include "SpreadsheetText.h"

#include <algorithm>
#include <cmath>

namespace linesignal {
namespace {

const QLatin1StringView kFieldSeparator(";");
const QLatin1StringView kLineEnd("\r\n");

}  // namespace

SpreadsheetText::SpreadsheetText(const QStringList& headings)
    : text_(QChar(0xFEFF) + headings.join(kFieldSeparator) + kLineEnd)
{}

void SpreadsheetText::addLine(const QStringList& fields) { text_ += fields.join(kFieldSeparator) + kLineEnd; }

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

}  // namespace linesignal
