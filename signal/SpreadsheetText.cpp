#include "SpreadsheetText.h"

#include <cmath>

namespace linesignal {
namespace {

const QLatin1StringView kFieldSeparator(";");
const QLatin1StringView kLineEnd("\r\n");

}  // namespace

SpreadsheetText::SpreadsheetText(const QStringList& headings)
    : text_(QChar(0xFEFF) + headings.join(kFieldSeparator) + kLineEnd)
{
}

void SpreadsheetText::addLine(const QStringList& fields) { text_ += fields.join(kFieldSeparator) + kLineEnd; }

QString decimalCommaText(double value, int decimals, QChar minusSign)
{
    QString text = QString::number(std::abs(value), 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const bool roundsToZero = text.count(QLatin1Char('0')) == decimals + 1;
    if (value < 0 && !roundsToZero)
        text.prepend(minusSign);
    return text;
}

}  // namespace linesignal
