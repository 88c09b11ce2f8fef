#include "LineSignalFile.h"

#include "signal/rules/SignalLevels.h"
#include "signal/rules/SpreadsheetText.h"
#include "signal/rules/TraceView.h"

namespace line_signal {
namespace {

// The four fields of one view's colour, under a heading that names the view.
QStringList headingsOf(const QString& view)
{
    QStringList headings;
    for (const char* channel : {"красный", "зеленый", "синий", "яркость"})
        headings << view + QStringLiteral(": ") + QString::fromUtf8(channel);
    return headings;
}

void appendChannels(QStringList& fields, toolkit::TColor colour)
{
    for (const SignalChannel channel :
         {SignalChannel::red, SignalChannel::green, SignalChannel::blue, SignalChannel::luminance})
        fields << QString::number(channelValue(channel, colour));
}

}  // namespace

QByteArray lineSignalFile(const RowPlanes& planes, int row, bool withOutput)
{
    QStringList headings = QStringList{QStringLiteral("Столбец")} + headingsOf(QStringLiteral("Вход"));
    if (withOutput)
        headings << headingsOf(QStringLiteral("Выход"));
    SpreadsheetText text(headings);
    for (int column = kFirstTracedColumn; column <= kLastTracedColumn; ++column) {
        QStringList fields{QString::number(column)};
        appendChannels(fields, planes.savedColour(RowPlanes::kSourcePlanes, column, row));
        if (withOutput)
            appendChannels(fields, planes.savedColour(RowPlanes::kProcessedPlanes, column, row));
        text.addLine(fields);
    }
    return text.toUtf8();
}

}  // namespace line_signal
