#include "MonitorP1.h"

#include "assets/Identity.h"
#include "assets/Pictures.h"
#include "pictures/Picture.h"
#include "toolkit/Application.h"
#include "toolkit/Error.h"
#include "toolkit/ResourcePicture.h"
#include "toolkit/input/FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

TMonitor2* Monitor2 = nullptr;

namespace {

// The background of picture and video mode; the title screen's maroon is
// the design's own.
constexpr QRgb kGrey = 0x808080;
constexpr int kTitlePanelWidth = 590;
constexpr int kTitlePanelHeight = 374;
const QString kNothingToSave = QStringLiteral(
    "Нечего сохранять: обработанного изображения ещё нет. Его дают обработка изображения и копирование кадра "
    "видеозаписи.");

}  // namespace

TMonitor2::TMonitor2(QWidget* owner) : QMainWindow(owner)
{
    setupUi(this);
    showIdentity();
    wireHandlers();

    // Construction steps, in order.
    centreTitlePanel();
    Panel2->setGeometry(6, 5, 287, 363);
    Panel3->setGeometry(297, 5, 287, 363);
    Panel4->hide();
    Panel5->hide();
    MarkedRow = kNoMarkedRow;
    LinePosition = 204;
    Label9->setText(QString::number(LinePosition));
    ProcessCount = 0;
    TracedRow = 0;
    MeasurePhase = 0;
    Button2->move(Button1->pos());
    Button1->hide();
    Button2->hide();
    clearTraceView();
    setAcceptDrops(true);
}

TMonitor2::~TMonitor2() = default;

void TMonitor2::showIdentity()
{
    setWindowTitle(assets::windowCaption());
    Label3->setText(assets::institution);
    Label4->setText(assets::course);
    Label5->setText(assets::programTitle);
    Label6->setText(assets::authorLine);
    Label7->setText(assets::city);
    Label8->setText(assets::year);
    Image3->setPicture(toolkit::resourcePicture(assets::titlePicture));
}

void TMonitor2::wireHandlers()
{
    wireMenu();
    wireButtons();
    wirePictureViews();
    wireLineSelector();
    setUpFileDialogs();
}

void TMonitor2::runHandler(Handler handler, QObject* sender)
{
    // Every handler runs through the application, which shows an error it
    // throws in the error box and goes on.
    toolkit::TApplication::runHandler([&] { (this->*handler)(sender); });
}

void TMonitor2::wireMenu()
{
    addOperationsMenu();
    addCopyAndExport();
    const auto onTriggered = [this](QAction* item, Handler handler) {
        connect(item, &QAction::triggered, this, [this, item, handler] { runHandler(handler, item); });
    };
    onTriggered(Open, &TMonitor2::OpenClick);
    onTriggered(Muve, &TMonitor2::MuveClick);
    onTriggered(N5, &TMonitor2::N5Click);
    onTriggered(N6, &TMonitor2::N6Click);
    onTriggered(Theory, &TMonitor2::TheoryClick);
    onTriggered(Kollokmm, &TMonitor2::KollokmmClick);
    onTriggered(Task, &TMonitor2::TaskClick);
    onTriggered(Aboutt, &TMonitor2::AbouttClick);
    onTriggered(OscilloscopeItem, &TMonitor2::OscilloscopeItemClick);
}

void TMonitor2::wireButtons()
{
    const auto onClicked = [this](QAbstractButton* button, Handler handler) {
        connect(button, &QAbstractButton::clicked, this, [this, button, handler] { runHandler(handler, button); });
    };
    onClicked(Button1, &TMonitor2::Button1Click);
    onClicked(Button2, &TMonitor2::Button2Click);
    onClicked(Button3, &TMonitor2::Button3Click);
    // A channel handler runs when its button becomes the selected one.
    const auto onChosen = [this](QRadioButton* button, Handler handler) {
        connect(button, &QAbstractButton::toggled, this, [this, button, handler](bool checked) {
            if (checked)
                runHandler(handler, button);
        });
    };
    onChosen(RadioButton1, &TMonitor2::RadioButton1Click);
    onChosen(RadioButton2, &TMonitor2::RadioButton2Click);
    onChosen(RadioButton3, &TMonitor2::RadioButton3Click);
    onChosen(RadioButton4, &TMonitor2::RadioButton4Click);
}

void TMonitor2::wirePictureViews()
{
    using PointerHandler = void (TMonitor2::*)(QObject*, int, int);
    const auto onPointer = [this](toolkit::TImage* view, PointerHandler moved, PointerHandler pressed) {
        connect(view, &toolkit::TImage::mouseMoved, this, [this, view, moved](int x, int y) {
            toolkit::TApplication::runHandler([&] { (this->*moved)(view, x, y); });
        });
        connect(view, &toolkit::TImage::mousePressed, this, [this, view, pressed](int x, int y) {
            toolkit::TApplication::runHandler([&] { (this->*pressed)(view, x, y); });
        });
    };
    onPointer(Image1, &TMonitor2::Image1MouseMove, &TMonitor2::Image1MouseDown);
    onPointer(Image2, &TMonitor2::Image2MouseMove, &TMonitor2::Image2MouseDown);
    onPointer(Image5, &TMonitor2::Image5MouseMove, &TMonitor2::Image5MouseDown);
    // Moves over the Y readout are reported as moves over the trace view.
    Label2->setMouseTracking(true);
    Label2->installEventFilter(this);
}

void TMonitor2::wireLineSelector()
{
    connect(ScrollBar1, &toolkit::TScrollBar::scroll, this, [this](toolkit::TScrollCode code, int position) {
        toolkit::TApplication::runHandler([&] { ScrollBar1Scroll(ScrollBar1, code, position); });
    });
}

void TMonitor2::setUpFileDialogs()
{
    // The save dialog offers only the kinds a picture is written in.
    OpenPictureDialog1.setFilters(pictures::pictureFileFilters());
    SavePictureDialog1.setFilters(pictures::pictureSaveFilters());
    for (toolkit::TFileDialog* dialog : {&OpenPictureDialog1, &SavePictureDialog1})
        dialog->setPreview(pictures::loadPicturePreview);
    if (const QString samples = samplesFolder(QCoreApplication::applicationDirPath()); !samples.isEmpty())
        for (toolkit::TFileDialog* dialog : {&OpenPictureDialog1, &SavePictureDialog1, &OpenDialog1})
            dialog->addPlace(samples);
}

bool TMonitor2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseMove) {
        const QPoint at = toolkit::TImage::pixelAt(static_cast<QMouseEvent*>(event)->position());
        toolkit::TApplication::runHandler([&] { Image5MouseMove(Label2, at.x(), at.y()); });
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TMonitor2::samplesFolder(const QString& programFolder)
{
    const QDir program(programFolder);
    for (const QString& relative : {QStringLiteral("../share/image-workbench/samples"), QStringLiteral("../samples")})
        if (program.exists(relative))
            return QDir::cleanPath(program.filePath(relative));
    return {};
}

QPoint TMonitor2::titlePanelOrigin(QSize outerSize)
{
    // Each half is taken before the subtraction, as integer divisions.
    return {outerSize.width() / 2 - kTitlePanelWidth / 2, outerSize.height() / 2 - kTitlePanelHeight / 2};
}

void TMonitor2::centreTitlePanel()
{
    QSize outer = frameGeometry().size();
    if (!isVisible())
        outer = size();  // before the first showing there is no frame yet
    Panel1->setGeometry(QRect(titlePanelOrigin(outer), QSize(kTitlePanelWidth, kTitlePanelHeight)));
}

void TMonitor2::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The window gets its final, screen-filling size only after construction;
    // the title panel follows it for as long as the title screen is up.
    if (mode_ == Mode::titleScreen)
        centreTitlePanel();
}

// --- Menu "Файл".

void TMonitor2::enterMode(Mode mode)
{
    mode_ = mode;
    Button3->hide();
    Panel1->hide();
    ClientArea->setColor(QColor(kGrey));
    Panel2->hide();
    Panel3->hide();
    Image1->hide();
    Image2->hide();
    Image3->hide();
}

void TMonitor2::showChannelChoice()
{
    RadioButton1->show();
    RadioButton2->show();
    RadioButton3->show();
    RadioButton4->show();
    RadioGroup1->show();
}

void TMonitor2::OpenClick(QObject*)
{
    showPictureMode();
    if (OpenPictureDialog1.Execute()) {
        openPictureInMode(OpenPictureDialog1.FileName);
        return;
    }
    // Nothing new is loaded, and the marker is only a display aid: give the
    // marked row its true colours back in the views that still show it,
    // before the workbench forgets where it was.
    Marker.restoreIn(*Image1, line_signal::MarkedView::source);
    Marker.restoreIn(*Image2, line_signal::MarkedView::processed);
    startWorkOnPicture();
}

void TMonitor2::showPictureMode()
{
    enterMode(Mode::picture);
    Panel4->show();
    Panel5->hide();
    Panel6->show();
    ScrollBar1->hide();
    MediaPlayer1->hide();
    showChannelChoice();
}

void TMonitor2::openPictureInMode(const QString& path)
{
    // The marker is only a display aid: the marked row gets its true colours
    // back in the processed view, which keeps the result of the last run,
    // hidden, so a file saved now holds that result as it was.
    Marker.restoreIn(*Image2, line_signal::MarkedView::processed);
    Image1->setPicture(pictures::loadPicture(path));
    startWorkOnPicture();
}

void TMonitor2::startWorkOnPicture()
{
    clearTraceView();
    Marker.forget(kNoMarkedRow);
    ProcessCount = 0;
    frameCaptured_ = false;
    TracedRow = 0;
    Button1->setEnabled(false);
    Button1->hide();
    Button2->setEnabled(false);
    Button2->hide();
    ScrollBar1->setPosition(line_signal::kSelectorRest);
    Image1->show();
    ScrollBar1->show();
    Panel5->show();
    Label16->setText(QStringLiteral("Исходное изображение"));
    // The oscilloscope takes the new picture once the workbench has forgotten
    // the marker and the runs of the picture before.
    emit workbenchChanged();
}

void TMonitor2::openFile(const QString& path)
{
    if (pictures::isPictureFileName(path)) {
        showPictureMode();
        openPictureInMode(path);
    } else {
        showVideoMode();
        openRecordingInMode(path);
    }
}

void TMonitor2::openFirstOf(const QStringList& paths)
{
    // From the event loop, as a menu command: a drop is finished before the
    // opening's error box runs a loop of its own, and a file given at the
    // start opens once the window is up.
    if (!paths.isEmpty())
        QTimer::singleShot(
            0, this, [this, path = paths.first()] { toolkit::TApplication::runHandler([&] { openFile(path); }); });
}

// A file dropped onto the window opens as one given on the command line.
// The window takes a drag of files as it enters and along every move.
void TMonitor2::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TMonitor2::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFilesOf(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMonitor2::dropEvent(QDropEvent* event)
{
    const QStringList files = localFilesOf(*event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    openFirstOf(files);
}

QStringList TMonitor2::localFilesOf(const QMimeData& dropped)
{
    QStringList files;
    for (const QUrl& url : dropped.urls())
        if (url.isLocalFile())
            files << localFileOf(url);
    return files;
}

QString TMonitor2::localFileOf(const QUrl& url)
{
    // By the bytes the URL's path encodes: toLocalFile() decodes them as
    // UTF-8, and a name that is not would open as another.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString file = toolkit::input::fileNameFromBytes(path);
    return url.host().isEmpty() ? file : QStringLiteral("//") + url.host() + file;
}

void TMonitor2::N5Click(QObject*) { saveProcessedPictureAs(); }

void TMonitor2::saveProcessedPictureAs()
{
    // A view that never held a picture, or holds the empty one line
    // selections leave before any run, has nothing to write: the student is
    // told so before choosing a name, and no file is made.
    const toolkit::Bitmap* picture = Image2->picture();
    if (!picture || picture->isEmpty())
        throw toolkit::Error(kNothingToSave);
    if (!SavePictureDialog1.Execute())
        return;
    pictures::savePicture(Marker.unmarked(*picture, line_signal::MarkedView::processed), SavePictureDialog1.FileName);
}

void TMonitor2::N6Click(QObject*) { close(); }
