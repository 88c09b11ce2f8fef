#include "OscilloscopeWindow.h"

#include "signal/rules/SignalLevels.h"
#include "signal/rules/TraceView.h"
#include "toolkit/Application.h"
#include "toolkit/FileSaving.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

TOscilloscope* Oscilloscope = nullptr;

using namespace oscilloscope;

namespace {

// The whole line is drawn from four samples per 13.5 MHz sample, enough to
// show the colour subcarrier's cycles.
constexpr double kDrawnSamplesPerSecond = 54e6;
const QColor kProfileColour{0x80, 0xFF, 0xFF};
const QStringList kSpreadsheetFilters{QStringLiteral("Текст с разделителями (*.csv)"), QStringLiteral("Все файлы (*)")};

// The row's level in the channel chosen, at every column.
std::vector<double> levelsOf(const std::vector<toolkit::TColor>& row, Channel channel)
{
    std::vector<double> levels(row.size());
    std::ranges::transform(row, levels.begin(),
                           [channel](toolkit::TColor colour) { return line_signal::channelValue(channel, colour); });
    return levels;
}

// A curve of the row's colours as the trace view draws it: a point at each
// traced column only.
Curve curveOf(const std::vector<toolkit::TColor>& row, Channel channel, const QColor& colour, const QString& name)
{
    Curve curve{levelsOf(row, channel), colour, name};
    for (std::size_t column = 0; column < curve.levels.size(); ++column)
        if (column < line_signal::kFirstTracedColumn || column > line_signal::kLastTracedColumn)
            curve.levels[column] = std::numeric_limits<double>::quiet_NaN();
    return curve;
}

QColor channelColour(Channel channel)
{
    switch (channel) {
    case Channel::red: return {0xFF, 0x40, 0x40};
    case Channel::green: return {0x40, 0xFF, 0x40};
    case Channel::blue: return {0x60, 0x80, 0xFF};
    case Channel::luminance: break;
    }
    return {0xE0, 0xE0, 0xE0};
}

// The statistics' lines of tab-separated fields as a table on the screen,
// turned so that each channel is a column: narrower than the copied table,
// whose figures run across, it fits the window's third.
QString tableOf(const QString& text)
{
    std::vector<QStringList> columns;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        columns.push_back(line.split(QLatin1Char('\t')));
    QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\" style=\"font-size: small\">");
    const qsizetype rows = columns.empty() ? 0 : columns.front().size();
    for (qsizetype row = 0; row < rows; ++row) {
        table += QStringLiteral("<tr>");
        for (std::size_t column = 0; column < columns.size(); ++column)
            table += (row == 0 || column == 0 ? QStringLiteral("<th>%1</th>") : QStringLiteral("<td align=\"right\">%1</td>"))
                         .arg(columns[column].value(row).toHtmlEscaped());
        table += QStringLiteral("</tr>");
    }
    return table + QStringLiteral("</table>");
}

void copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
void copyPicture(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }

// A context menu of "Копировать" items on a widget, each run as a handler.
using CopyItem = std::pair<QString, std::function<void()>>;
void offerCopying(QWidget& widget, std::vector<CopyItem> items)
{
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &widget, [&widget, items](QPoint at) {
        auto* menu = new QMenu(&widget);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& [text, copy] : items)
            QObject::connect(menu->addAction(text), &QAction::triggered, &widget,
                             [copy] { toolkit::TApplication::runHandler(copy); });
        menu->popup(widget.mapToGlobal(at));
    });
}

}  // namespace

TOscilloscope::TOscilloscope(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setupUi(this);
    // Closing the workbench ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    LinePlot->setMeasuring(true);
    SourceHistogram->setTitle(QStringLiteral("Исходное"));
    ProcessedHistogram->setTitle(QStringLiteral("Обработанное"));
    LineDialog.setFilters(kSpreadsheetFilters);
    HistogramsDialog.setFilters(kSpreadsheetFilters);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    wireControls();
    wireCopying();
    takeState();
    fitOnScreen();
}

// The design is larger than a 1024 x 768 screen: the window starts within the
// screen's work area, with room for the title bar the window manager adds.
void TOscilloscope::fitOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableGeometry().size() -
                                QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight))));
}

void TOscilloscope::wireControls()
{
    const auto onChosen = [this](QRadioButton* button) {
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked)
                toolkit::TApplication::runHandler([this] { showStandardAndContent(); });
        });
    };
    for (QRadioButton* button : {Lines625, Lines525, LuminanceContent, CompositeContent})
        onChosen(button);
    connect(LinePlot, &LineSignalPlot::pointed, this, &TOscilloscope::showPointer);
    connect(LinePlot, &LineSignalPlot::pointerLeft, this, &TOscilloscope::showPointerHint);
    connect(LinePlot, &LineSignalPlot::cursorsChanged, this, &TOscilloscope::showCursors);
    connect(RowCountBox, &QComboBox::currentIndexChanged, this, [this] { showProfile(); });
    connect(HistogramChannelBox, &QComboBox::currentIndexChanged, this, [this] { showHistograms(); });
    connect(RegionPicture, &RegionPicker::regionChosen, this, [this](QRect region) {
        region_ = region;
        showStatistics();
    });
    connect(LastRunRegionButton, &QPushButton::clicked, this, [this] {
        if (!state_.lastRunRegion)
            return;
        // The run's region as far as it lies in the picture.
        region_ = state_.lastRunRegion->intersected(QRect(0, 0, state_.source.width(), state_.source.height()));
        RegionPicture->setRegion(region_);
        showStatistics();
    });
    connect(SaveLineButton, &QPushButton::clicked, this,
            [this] { toolkit::TApplication::runHandler([this] { saveTelevisionLineAs(); }); });
    connect(SaveHistogramsButton, &QPushButton::clicked, this,
            [this] { toolkit::TApplication::runHandler([this] { saveHistogramsAs(); }); });
}

void TOscilloscope::wireCopying()
{
    const QString copy = QStringLiteral("Копировать");
    const QString copyNumbers = QStringLiteral("Копировать числа");
    // The line's signal copies the row's levels at every column, the traced
    // ones and the six before them.
    offerCopying(
        *LinePlot,
        {{copy, [this] { copyPicture(LinePlot->picture()); }},
         {copyNumbers, [this] { copyText(profileText(lineStandard(), levelsOf(televisionRow(), state_.channel))); }},
         {QStringLiteral("Копировать курсоры"), [this] { copyText(cursorsText()); }}});
    offerCopying(*TelevisionPlot, {{copy, [this] { copyPicture(TelevisionPlot->picture()); }},
                                   {copyNumbers, [this] {
                                        copyText(televisionLineText(lineStandard(), lineContent(), televisionRow(),
                                                                    televisionLineNumber()));
                                    }}});
    offerCopying(*ProfilePlot, {{copy, [this] { copyPicture(ProfilePlot->picture()); }},
                                {copyNumbers, [this] {
                                     if (!ProfilePlot->curves().empty())
                                         copyText(profileText(lineStandard(), ProfilePlot->curves().front().levels));
                                 }}});
    offerCopying(*RegionPicture, {{copy, [this] { copyPicture(RegionPicture->picture()); }}});
    const auto histogramNumbers = [this] {
        const PixelView source = pixelsOf(state_.source);
        const PixelView processed = pixelsOf(state_.processed);
        const Channel channel = histogramChannel();
        copyText(histogramsText(histogram(source, channel), histogram(processed, channel),
                                meanSquaredError(source, processed, channel)));
    };
    for (HistogramPlot* plot : {SourceHistogram, ProcessedHistogram})
        offerCopying(*plot, {{copy, [plot] { copyPicture(plot->picture()); }}, {copyNumbers, histogramNumbers}});
    for (QLabel* readout : {PointerReadout, CursorReadout, CursorDifference, LineName, ErrorReadout})
        offerCopying(*readout, {{copy, [readout] { copyText(readout->text()); }}});
    offerCopying(*RegionStatistics,
                 {{copy, [this] {
                       if (region_ && !state_.source.isEmpty())
                           copyText(statisticsText(regionStatistics(pixelsOf(state_.source), *region_)));
                   }}});
}

void TOscilloscope::follow(Source source)
{
    source_ = std::move(source);
    workbenchChanged();
}

void TOscilloscope::workbenchChanged()
{
    stale_ = true;
    if (isVisible())
        takeState();
}

void TOscilloscope::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        takeState();
}

void TOscilloscope::takeState()
{
    // A new row traced leaves the pictures as they were: what is measured
    // over them whole is measured again only when they change.
    bool picturesChanged = !picturesMeasured_;
    if (source_) {
        WorkbenchState next = source_();
        const bool sourceChanged = next.source != state_.source;
        picturesChanged = picturesChanged || sourceChanged || next.processed != state_.processed;
        // A region chosen in another picture means nothing in this one.
        if (sourceChanged)
            region_.reset();
        state_ = std::move(next);
    }
    stale_ = false;
    LinePlot->clearCursors();
    showLineSignal();
    showTelevisionLine();
    showProfile();
    if (picturesChanged) {
        showRegionPicture();
        showStatistics();
        showHistograms();
        picturesMeasured_ = true;
    }
}

LineStandard TOscilloscope::lineStandard() const
{
    return Lines525->isChecked() ? LineStandard::lines525 : LineStandard::lines625;
}

LineContent TOscilloscope::lineContent() const
{
    return CompositeContent->isChecked() ? LineContent::composite : LineContent::luminance;
}

Channel TOscilloscope::histogramChannel() const
{
    constexpr Channel kChannels[] = {Channel::luminance, Channel::red, Channel::green, Channel::blue};
    return kChannels[std::max(0, HistogramChannelBox->currentIndex())];
}

int TOscilloscope::profileRowCount() const { return 2 * std::max(0, RowCountBox->currentIndex()) + 1; }

bool TOscilloscope::tracesOutputAlone() const { return state_.input.empty() && !state_.output.empty(); }

const std::vector<toolkit::TColor>& TOscilloscope::televisionRow() const
{
    return tracesOutputAlone() ? state_.output : state_.input;
}

// --- The line's signal, its pointer and its cursors.

void TOscilloscope::showStandardAndContent()
{
    LinePlot->setStandard(lineStandard());
    ProfilePlot->setStandard(lineStandard());
    if (LinePlot->pointer())
        showPointer(*LinePlot->pointer());
    showCursors();
    showTelevisionLine();
}

void TOscilloscope::showLineSignal()
{
    std::vector<Curve> curves;
    // The input curve is drawn last and shows where both meet, as in the trace view.
    if (!state_.output.empty())
        curves.push_back(curveOf(state_.output, state_.channel, kOutputColour, QStringLiteral("Выход")));
    if (!state_.input.empty())
        curves.push_back(curveOf(state_.input, state_.channel, kInputColour, QStringLiteral("Вход")));
    LinePlot->setStandard(lineStandard());
    LinePlot->setCurves(std::move(curves));
    showPointerHint();
    showCursors();
}

void TOscilloscope::showPointerHint()
{
    PointerReadout->setText(LinePlot->curves().empty()
                                ? QStringLiteral("Нет сигнала: выберите строку и нажмите «Входной сигнал».")
                                : QStringLiteral("Наведите указатель на сигнал."));
}

void TOscilloscope::showPointer(ScopePoint point)
{
    PointerReadout->setText(pointerReadout(lineStandard(), point.column, point.level));
}

// Both cursors' lines and the difference's line stand from the start, "—"
// where a cursor is not set, so that a click moves nothing.
void TOscilloscope::showCursors()
{
    const QStringList lines = cursorLines();
    CursorReadout->setText(QStringLiteral("Курсор 1: %1\nКурсор 2: %2")
                               .arg(lines.value(0, QStringLiteral("—")), lines.value(1, QStringLiteral("—"))));
    const CursorPair& cursors = LinePlot->cursors();
    if (!cursors.first())
        CursorDifference->setText(QStringLiteral("Курсоры: щелчок по сигналу ставит первый, второй щелчок — второй."));
    else if (!cursors.second())
        CursorDifference->setText(QStringLiteral("Щёлкните вторую точку."));
    else
        CursorDifference->setText(cursorDifference(lineStandard(), cursors.first()->column, cursors.first()->level,
                                                   cursors.second()->column, cursors.second()->level));
}

QStringList TOscilloscope::cursorLines() const
{
    QStringList lines;
    for (const std::optional<ScopePoint>& cursor : {LinePlot->cursors().first(), LinePlot->cursors().second()})
        if (cursor)
            lines << pointerReadout(lineStandard(), cursor->column, cursor->level);
    return lines;
}

QString TOscilloscope::cursorsText() const
{
    const QStringList lines = cursorLines();
    QString text;
    for (int cursor = 0; cursor < lines.size(); ++cursor)
        text += QStringLiteral("Курсор %1: %2\n").arg(cursor + 1).arg(lines[cursor]);
    if (LinePlot->cursors().complete())
        text += CursorDifference->text() + QLatin1Char('\n');
    return text;
}

// --- The whole television line.

TelevisionLineName TOscilloscope::televisionLineName() const
{
    return televisionLineOf(lineStandard(), state_.tracedRow, state_.source.height());
}

int TOscilloscope::televisionLineNumber() const
{
    // A row outside the frame's active lines is shown as the frame's first line.
    return std::max(1, televisionLineName().line);
}

void TOscilloscope::showTelevisionLine()
{
    const std::vector<toolkit::TColor>& row = televisionRow();
    const TelevisionLineName name = televisionLineName();
    const QColor colour = tracesOutputAlone() ? kOutputColour : kInputColour;
    TelevisionPlot->setLine(
        lineStandard(), televisionLine(lineStandard(), lineContent(), row, televisionLineNumber(), kDrawnSamplesPerSecond),
        kDrawnSamplesPerSecond, colour);
    SaveLineButton->setEnabled(!row.empty());
    if (row.empty())
        LineName->setText(QStringLiteral("Сигнал строки не нарисован: активная часть строки чёрная."));
    else if (name.line == 0)
        LineName->setText(
            QStringLiteral("Строка изображения %1 лежит вне активных строк кадра.").arg(state_.tracedRow));
    else
        LineName->setText(QStringLiteral("Строка изображения %1 — строка %2 кадра из %3, поле %4.")
                              .arg(state_.tracedRow)
                              .arg(name.line)
                              .arg(lineStandard() == LineStandard::lines625 ? 625 : 525)
                              .arg(name.field));
}

void TOscilloscope::saveTelevisionLineAs()
{
    const std::vector<toolkit::TColor>& row = televisionRow();
    if (row.empty())
        return;
    LineDialog.setSuggestedName(QStringLiteral("видеосигнал-строки-%1.csv").arg(state_.tracedRow));
    if (LineDialog.Execute())
        toolkit::saveFile(LineDialog.FileName,
                          televisionLineFile(lineStandard(), lineContent(), row, televisionLineNumber()));
}

// --- The measurements.

void TOscilloscope::showProfile()
{
    // The rows of the picture the traced curve comes from, as the line's
    // signal shows it: the processed one where the output is traced alone.
    const bool processed = tracesOutputAlone();
    const toolkit::Bitmap& picture = processed ? state_.processed : state_.source;
    ProfileGroup->setTitle(processed ? QStringLiteral("Профиль: обработанное")
                                     : QStringLiteral("Профиль: исходное"));
    ProfilePlot->setStandard(lineStandard());
    if (picture.isEmpty() || televisionRow().empty()) {
        ProfilePlot->setCurves({});
        return;
    }
    const int rows = profileRowCount();
    ProfilePlot->setCurves({{averagedProfile(pixelsOf(picture), state_.tracedRow, rows, state_.channel),
                             kProfileColour, QStringLiteral("Строка %1, N = %2").arg(state_.tracedRow).arg(rows)}});
}

void TOscilloscope::showRegionPicture()
{
    RegionPicture->setPicture(state_.source.isEmpty() ? QImage() : state_.source.image().copy());
    RegionPicture->setRegion(region_);
    LastRunRegionButton->setEnabled(state_.lastRunRegion.has_value() && !state_.source.isEmpty());
}

void TOscilloscope::showStatistics()
{
    // The table stands from the start, its figures "—", so that choosing a
    // region moves nothing.
    if (!region_ || state_.source.isEmpty()) {
        RegionStatistics->setText(QStringLiteral("Область не выбрана.") + tableOf(emptyStatisticsText()));
        return;
    }
    const QRect& region = *region_;
    RegionStatistics->setText(QStringLiteral("Область %1 × %2 от (%3, %4)")
                                  .arg(region.width())
                                  .arg(region.height())
                                  .arg(region.x())
                                  .arg(region.y()) +
                              tableOf(statisticsText(regionStatistics(pixelsOf(state_.source), region))));
}

void TOscilloscope::showHistograms()
{
    const Channel channel = histogramChannel();
    const auto histogramOf = [channel](const toolkit::Bitmap& picture) -> std::optional<Histogram> {
        if (picture.isEmpty())
            return std::nullopt;
        return histogram(pixelsOf(picture), channel);
    };
    SourceHistogram->setHistogram(histogramOf(state_.source), channelColour(channel));
    ProcessedHistogram->setHistogram(histogramOf(state_.processed), channelColour(channel));
    const bool comparable = !state_.source.isEmpty() && !state_.processed.isEmpty();
    SaveHistogramsButton->setEnabled(comparable);
    if (!comparable) {
        ErrorReadout->setText(
            QStringLiteral("Обработанного изображения ещё нет: MSE и PSNR появятся после обработки."));
        return;
    }
    const double error = meanSquaredError(pixelsOf(state_.source), pixelsOf(state_.processed), channel);
    ErrorReadout->setText(
        QStringLiteral("MSE=%1 · PSNR=%2 дБ").arg(decimalText(error, 2), decibelText(peakSignalToNoise(error))));
}

void TOscilloscope::saveHistogramsAs()
{
    if (state_.source.isEmpty() || state_.processed.isEmpty())
        return;
    const Channel channel = histogramChannel();
    HistogramsDialog.setSuggestedName(QStringLiteral("гистограммы.csv"));
    if (HistogramsDialog.Execute())
        toolkit::saveFile(HistogramsDialog.FileName, histogramsFile(histogram(pixelsOf(state_.source), channel),
                                                                    histogram(pixelsOf(state_.processed), channel)));
}
