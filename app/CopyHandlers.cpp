#include "MonitorP1.h"

#include "signal/LineSignalFile.h"
#include "toolkit/Application.h"
#include "toolkit/FileSaving.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>

// Copying what the views show, for the student's report: the context menus
// of the three views, Ctrl+C, and the traced line's signal file. The marker
// is a display aid on the screen and never part of what leaves the program.

void TMonitor2::addCopyAndExport()
{
    for (toolkit::TImage* view : {Image1, Image2, Image5}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // For the keyboard's way to the menu; by Tab only, so that a click
        // that measures leaves the focus where it was, on the line selector
        // whose keys the student may be using.
        view->setFocusPolicy(Qt::TabFocus);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](QPoint at) { showContextMenu(*view, at); });
    }
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            [this] { toolkit::TApplication::runHandler([this] { copyShownPicture(); }); });
    SaveSignalDialog.setFilters({QStringLiteral("Текст с разделителями (*.csv)"), QStringLiteral("Все файлы (*)")});
}

void TMonitor2::showContextMenu(toolkit::TImage& view, QPoint at)
{
    const toolkit::Bitmap* picture = view.picture();
    if (!picture || picture->isEmpty())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto addItem = [this, menu](const QString& text, std::function<void()> handler) {
        QAction* item = menu->addAction(text);
        connect(item, &QAction::triggered, this, [handler] { toolkit::TApplication::runHandler(handler); });
        return item;
    };
    if (&view == Image5) {
        addItem(QStringLiteral("Копировать осциллограмму"), [this] { copyPictureOf(*Image5); });
        addItem(QStringLiteral("Сохранить сигнал строки…"), [this] { saveLineSignalAs(); })->setEnabled(lineTraced_);
        addItem(QStringLiteral("Осциллограф"), [this] { OscilloscopeItemClick(Image5); });
    } else {
        addItem(QStringLiteral("Копировать изображение"), [this, &view] { copyPictureOf(view); });
    }
    menu->popup(view.mapToGlobal(at));
}

toolkit::Bitmap TMonitor2::pictureToCopy(const toolkit::TImage& view) const
{
    const toolkit::Bitmap& picture = *view.picture();
    if (&view == Image1)
        return Marker.unmarked(picture, line_signal::MarkedView::source);
    if (&view == Image2)
        return Marker.unmarked(picture, line_signal::MarkedView::processed);
    return picture;
}

void TMonitor2::copyPictureOf(const toolkit::TImage& view)
{
    QGuiApplication::clipboard()->setImage(pictureToCopy(view).image().convertToFormat(QImage::Format_RGB32));
}

void TMonitor2::copyShownPicture()
{
    for (const toolkit::TImage* view : {Image1, Image2})
        if (view->isVisible() && view->picture() && !view->picture()->isEmpty()) {
            copyPictureOf(*view);
            return;
        }
}

void TMonitor2::saveLineSignalAs()
{
    SaveSignalDialog.setSuggestedName(QStringLiteral("сигнал-строки-%1.csv").arg(TracedRow));
    if (SaveSignalDialog.Execute())
        toolkit::saveFile(SaveSignalDialog.FileName, line_signal::lineSignalFile(Planes, TracedRow, outputTraced_));
}
