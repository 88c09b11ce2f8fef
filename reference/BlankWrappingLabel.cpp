#include "BlankWrappingLabel.h"

#include <QPainter>

namespace reference {
namespace {

constexpr QChar kBlank = QLatin1Char(' ');

bool holdsVisibleText(const QString& line) { return !line.trimmed().isEmpty(); }

}  // namespace

QStringList BlankWrappingLabel::wrappedLines() const
{
    const QFontMetrics metrics(font());
    const int width = contentsRect().width();
    const QString content = text();
    QStringList lines;
    QString line;
    for (qsizetype at = 0; at < content.size();) {
        if (content.at(at) == kBlank) {
            ++at;
            // The blank that reaches the edge ends the line; the rest of the
            // run starts the next one.
            if (holdsVisibleText(line) && metrics.horizontalAdvance(line + kBlank) > width) {
                lines << line;
                line.clear();
            } else {
                line += kBlank;
            }
            continue;
        }
        qsizetype end = content.indexOf(kBlank, at);
        if (end < 0)
            end = content.size();
        const QString word = content.mid(at, end - at);
        if (holdsVisibleText(line) && metrics.horizontalAdvance(line + word) > width) {
            lines << line;
            line.clear();
        }
        line += word;
        at = end;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

void BlankWrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    int baseline = area.top() + metrics.ascent();
    for (const QString& line : wrappedLines()) {
        painter.drawText(area.left(), baseline, line);
        baseline += metrics.lineSpacing();
    }
}

}  // namespace reference
