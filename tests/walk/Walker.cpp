#include "Walker.h"

#include "app/MonitorP1.h"
#include "processing/Dialogc1.h"
#include "processing/Dialogc2.h"
#include "processing/Dialogc2F.h"
#include "processing/Dialogc6.h"
#include "processing/Dialogc8.h"
#include "tests/support/Answers.h"
#include "tests/support/ScrollBarParts.h"
#include "toolkit/ModalSeam.h"
#include "video/player/MediaPlayer.h"
#include "pictures/Picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace walk {
namespace {

const QString kSourceCaption = QStringLiteral("Исходное изображение");
const QString kProcessedCaption = QStringLiteral("Обработанное изображение");
constexpr int kTrailLength = 25;
// What an event leaves in the trail when the window's present state does not
// allow it (its control is hidden).
constexpr const char* kCannotHappen = "-";

std::string text(const QString& value) { return '"' + value.toStdString() + '"'; }

// A mouse event sent straight to a widget, at any place, also far outside
// it: where a button held over a view takes the pointer.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The picture views the pointer can reach now: shown, with room for it.
std::vector<toolkit::TImage*> visibleViews()
{
    std::vector<toolkit::TImage*> views;
    for (toolkit::TImage* view : {Monitor2->Image1, Monitor2->Image2, Monitor2->Image5})
        if (view->isVisible() && view->width() > 0 && view->height() > 0)
            views.push_back(view);
    return views;
}

}  // namespace

Walker::Walker(const WalkFiles& files, std::uint32_t seed)
    : files_(files), seed_(seed), random_(seed), tracing_(std::getenv("WALK_TRACE") != nullptr)
{
    toolkit::dropModalAnswers();
    toolkit::setUnansweredModalHandler([this](QDialog& dialog) {
        QString what = QString::fromLatin1(dialog.metaObject()->className()) + QStringLiteral(" \"") +
                       dialog.windowTitle() + QLatin1Char('"');
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            what += QStringLiteral(" saying \"") + box->text() + QLatin1Char('"');
        unexpectedModals_.push_back(what.toStdString());
    });
}

Walker::~Walker()
{
    toolkit::dropModalAnswers();
    toolkit::setUnansweredModalHandler([](QDialog& dialog) {
        ADD_FAILURE() << "a modal window was shown without an answer: " << dialog.windowTitle().toStdString();
    });
}

const std::vector<Walker::Event>& Walker::events()
{
    static const std::vector<Event> all{
        {"open a picture", 4, &Walker::openPicture},
        {"open a recording", 3, &Walker::openRecording},
        {"save the picture", 3, &Walker::savePicture},
        {"capture a frame", 3, &Walker::captureFrame},
        {"run a processing", 2, &Walker::runProcessing},
        {"open a reference window", 1, &Walker::openReferenceWindow},
        {"selector gesture", 25, &Walker::selectorGesture},
        {"pointer over a view", 25, &Walker::pointerOverView},
        {"pointer outside the views", 6, &Walker::pointerOutsideViews},
        {"pointer over the Y readout", 3, &Walker::pointerOverYReadout},
        {"choose a channel", 6, &Walker::chooseChannel},
        {"show a signal", 8, &Walker::showSignal},
        {"press a player button", 8, &Walker::pressPlayerButton},
        {"let time run", 2, &Walker::letTimeRun},
    };
    return all;
}

int Walker::randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

bool Walker::chance(int percent) { return randomInt(1, 100) <= percent; }

int Walker::barPosition(int minimum, int maximum)
{
    switch (randomInt(0, 5)) {
    case 0: return minimum;
    case 1: return maximum;
    default: return randomInt(minimum, maximum);
    }
}

void Walker::walk(int count)
{
    int totalWeight = 0;
    for (const Event& event : events())
        totalWeight += event.weight;
    for (index_ = 0; index_ < count && !failed(); ++index_) {
        // An event that cannot happen in the window's present state (a
        // hidden control) gives way to another one.
        for (;;) {
            int pick = randomInt(0, totalWeight - 1);
            const Event* event = &events().front();
            while (pick >= event->weight)
                pick -= (event++)->weight;
            trail_.push_back(event->name);
            errorBoxExpected_ = false;
            errorShown_.clear();
            unexpectedModals_.clear();
            (this->*event->run)();
            if (trail_.back() != kCannotHappen) {
                ++eventsDone_[event->name];
                break;
            }
            trail_.pop_back();
        }
        if (trail_.size() > kTrailLength)
            trail_.pop_front();
        if (tracing_)
            std::cerr << index_ << " done: " << trail_.back() << std::endl;
        checkModals();
        checkInvariants();
    }
}

void Walker::cannotHappenNow() { trail_.back() = kCannotHappen; }

std::string Walker::summary() const
{
    std::ostringstream counts;
    for (const auto& [name, done] : eventsDone_)
        counts << "  " << name << ": " << done << '\n';
    return counts.str();
}

void Walker::check(bool holds, const std::string& what)
{
    if (holds || failed())
        return;
    std::ostringstream report;
    report << "seed " << seed_ << ", event " << index_ << " (" << trail_.back() << "): " << what
           << "\n  replay: WALK_SEED=" << seed_ << " WALK_TRACE=1 walk_tests --gtest_filter='Seeds/Walk.*/0'"
           << "\n  the events up to it:";
    for (const std::string& step : trail_)
        report << "\n    " << step;
    failure_ = report.str();
}

// --- Answers and expectations.

void Walker::answerFileDialog(const FileChoice& choice)
{
    trail_.back() += " (" + (choice.path.isEmpty() ? std::string("cancel") : choice.path.toStdString()) + ")";
    if (tracing_)
        std::cerr << index_ << " answering: " << trail_.back() << std::endl;
    if (choice.path.isEmpty()) {
        testing_support::cancelFileDialog();
        return;
    }
    // The name is typed into the dialog's name box: once the box has the
    // focus (after the dialog opened a folder) selecting a file no longer
    // fills it in. A folder's name opens the folder, and the dialog stays
    // until the student cancels it.
    testing_support::answerWith([this, choice](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        check(name != nullptr, "a file dialog with a name box was expected");
        if (!name) {
            dialog.reject();
            return;
        }
        testing_support::pasteFileName(*files, choice.path);
        if (choice.isFolder)
            check(files->isVisible(), "the dialog returned the folder " + text(choice.path) + " as a file");
        else
            check(!files->isVisible(), "the dialog did not take the name " + text(choice.path));
        if (files->isVisible())
            dialog.reject();
    });
}

void Walker::expectErrorBox()
{
    errorBoxExpected_ = true;
    testing_support::acceptErrorBox(&errorShown_);
}

void Walker::saveAnswered(const FileChoice& target)
{
    answerFileDialog(target);
    if (!target.path.isEmpty() && !target.isFolder && target.fails)
        expectErrorBox();
}

// The processed picture as a file holds it: without the marker, whose row
// has the colours the planes keep.
toolkit::Bitmap Walker::savedFormOfProcessedPicture()
{
    toolkit::Bitmap picture = *Monitor2->Image2->picture();
    if (!Monitor2->Marker.carries(line_signal::MarkedView::processed))
        return picture;
    for (int column = 6; column <= 719; ++column)
        picture.setPixel(column, Monitor2->MarkedRow,
                         toolkit::rgb(Monitor2->Planes.entry(3, column, Monitor2->MarkedRow),
                                      Monitor2->Planes.entry(4, column, Monitor2->MarkedRow),
                                      Monitor2->Planes.entry(5, column, Monitor2->MarkedRow)));
    return picture;
}

void Walker::expectSavedPicture(const FileChoice& target)
{
    if (!target.path.isEmpty() && !target.isFolder && !target.fails)
        check(pictures::loadPicture(target.path) == savedFormOfProcessedPicture(),
              "the file saved differs from the processed picture");
    if (!files_.readOnlyFolderMissing().isEmpty())
        return;
    QFile kept(files_.keptFile());
    check(kept.open(QIODevice::ReadOnly) && kept.readAll() == files_.keptBytes(),
          "the file in the read-only folder changed");
    check(!QFile::exists(QFileInfo(files_.keptFile()).dir().filePath(QStringLiteral("new.bmp"))),
          "a file appeared in the read-only folder");
}

// --- The events.

void Walker::openPicture()
{
    const FileChoice& choice = pickFrom(files_.pictures());
    answerFileDialog(choice);
    if (choice.fails)
        expectErrorBox();
    Monitor2->Open->trigger();
    if (choice.fails)
        return;  // the steps after the load are not taken
    if (!choice.path.isEmpty() && !choice.isFolder)
        sourcePicture_ = files_.pictureIn(choice.path);
    check(Monitor2->MarkedRow == TMonitor2::kNoMarkedRow, "MarkedRow is not -10 after opening");
    check(Monitor2->ProcessCount == 0, "ProcessCount is not 0 after opening");
    check(Monitor2->TracedRow == 0, "TracedRow is not 0 after opening");
    check(Monitor2->ScrollBar1->position() == line_signal::kSelectorRest, "the selector is not at 551 after opening");
    check(Monitor2->Label16->text() == kSourceCaption,
          "the caption after opening is " + text(Monitor2->Label16->text()));
}

void Walker::openRecording()
{
    const FileChoice& choice = pickFrom(files_.recordings());
    answerFileDialog(choice);
    if (choice.fails)
        expectErrorBox();
    Monitor2->Muve->trigger();
    const video::player::TMediaPlayer& player = *Monitor2->MediaPlayer1;
    // The recording opens while the window answers.
    check(QTest::qWaitFor([&player] { return !player.isOpening(); }, 20000), "the recording never finished opening");
    if (choice.fails)
        check(player.mode() == video::player::TMediaPlayer::Mode::NotOpen,
              "a recording is open after a failed opening");
    else if (!choice.path.isEmpty() && !choice.isFolder)
        check(player.mode() == video::player::TMediaPlayer::Mode::Stopped && player.Position() == 0,
              "the recording did not open at its first frame");
}

void Walker::savePicture()
{
    // A view with nothing to write says so in the error box, and asks for no name.
    if (const toolkit::Bitmap* picture = Monitor2->Image2->picture(); !picture || picture->isEmpty()) {
        expectErrorBox();
        Monitor2->N5->trigger();
        return;
    }
    const FileChoice& target = pickFrom(files_.saveTargets());
    saveAnswered(target);
    Monitor2->N5->trigger();
    expectSavedPicture(target);
}

void Walker::captureFrame()
{
    if (!Monitor2->Button3->isVisible()) {
        cannotHappenNow();
        return;
    }
    // The capture always leaves a picture to save: a view without one, or
    // with an empty one, gets a white one of its size first.
    const FileChoice& target = pickFrom(files_.saveTargets());
    saveAnswered(target);
    QTest::mouseClick(Monitor2->Button3, Qt::LeftButton);
    expectSavedPicture(target);
}

void Walker::moveDialogBars(QWidget& window)
{
    auto* dialog = qobject_cast<processing::TRegionDialog*>(&window);
    check(dialog != nullptr, "a region dialog was expected");
    if (!dialog)
        return;
    for (toolkit::TScrollBar* bar : {dialog->ScrollBar1, dialog->ScrollBar2, dialog->ScrollBar3, dialog->ScrollBar4,
                                     dialog->ScrollBar5, dialog->ScrollBar6}) {
        if (!bar->isHidden() && chance(60))
            bar->setValue(barPosition(bar->minimum(), bar->maximum()));
    }
    switch (randomInt(0, 2)) {
    case 0: dialog->OKBtn->click(); break;
    case 1: dialog->CancelBtn->click(); break;
    default: dialog->close(); break;
    }
}

void Walker::runProcessing()
{
    const QList<QAction*> items = Monitor2->Parameters->actions();
    QAction* command = pickFrom(std::vector<QAction*>(items.begin(), items.end()));
    trail_.back() += " (" + command->text().toStdString() + ")";
    const int runsBefore = Monitor2->ProcessCount;
    testing_support::answerWith([this](QDialog& dialog) { moveDialogBars(dialog); });
    command->trigger();
    check(Monitor2->ProcessCount == runsBefore + 1, "ProcessCount did not grow by one");
    check(Monitor2->MarkedRow == line_signal::kSelectorRest, "MarkedRow is not 551 after a run");
    check(Monitor2->ScrollBar1->position() == line_signal::kSelectorRest, "the selector is not at 551 after a run");
    check(!Monitor2->Image2->isHidden() && Monitor2->Image1->isHidden(), "the views after a run");
    check(Monitor2->Label16->text() == kProcessedCaption,
          "the caption after a run is " + text(Monitor2->Label16->text()));
    if (command->objectName() == QStringLiteral("Gamma"))
        check(Monitor2->GammaPercent == processing::Dialoga6->GammaPercent, "GammaPercent is not the dialog's");
    if (command->objectName() == QStringLiteral("Dynamic"))
        check(Monitor2->DynamicRangeStart == processing::Dialoga1->DynamicRangeStart &&
                  Monitor2->DynamicRangeEnd == processing::Dialoga1->DynamicRangeEnd,
              "the dynamic range is not the dialog's");
}

void Walker::openReferenceWindow()
{
    const std::vector<QAction*> commands{Monitor2->Theory, Monitor2->Task, Monitor2->Aboutt, Monitor2->Kollokmm};
    QAction* command = pickFrom(commands);
    trail_.back() += " (" + command->text().toStdString() + ")";
    testing_support::answerWith([](QDialog& dialog) { dialog.close(); });
    command->trigger();
    if (command == Monitor2->Aboutt || command == Monitor2->Kollokmm)
        check(Monitor2->Panel1->isHidden() && Monitor2->Panel2->isHidden(), "the title panel is still shown");
}

void Walker::selectorGesture()
{
    toolkit::TScrollBar& bar = *Monitor2->ScrollBar1;
    if (!bar.isVisible()) {
        cannotHappenNow();
        return;
    }
    const int before = bar.position();
    const QRect thumb = testing_support::scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    switch (randomInt(0, 4)) {
    case 0: {
        trail_.back() += " (arrow)";
        const int y = chance(50) ? 3 : bar.height() - 3;
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar.width() / 2, y));
        break;
    }
    case 1: {
        trail_.back() += " (track)";
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar.width() / 2, randomInt(0, bar.height() - 1)));
        break;
    }
    case 2: {
        const std::vector<Qt::Key> keys{Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                        Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,   Qt::Key_Right};
        const Qt::Key key = pickFrom(keys);
        trail_.back() += " (key " + QKeySequence(key).toString().toStdString() + ")";
        QTest::keyClick(&bar, key);
        break;
    }
    case 3: {
        const std::vector<int> deltas{-1200, -360, -120, -15, 15, 120, 360, 1200};
        const int delta = pickFrom(deltas);
        trail_.back() += " (wheel " + std::to_string(delta) + ")";
        const QPointF at(bar.width() / 2.0, bar.height() / 2.0);
        QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &wheel);
        break;
    }
    default: {
        trail_.back() += " (thumb drag)";
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
        QPoint at = thumb.center();
        for (int move = randomInt(0, 3); move > 0; --move) {
            at.setY(randomInt(-300, bar.height() + 300));
            sendMouse(bar, QEvent::MouseMove, at, Qt::LeftButton);
        }
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
    }
    if (bar.position() == before)
        return;
    // A line selection follows the selector to where the gesture left it.
    const int row = bar.position();
    check(Monitor2->LinePosition == row, "LinePosition " + std::to_string(Monitor2->LinePosition) +
                                             " does not follow the selector at " + std::to_string(row));
    check(Monitor2->MarkedRow == row, "MarkedRow is not the selected row");
    const toolkit::Bitmap* source = Monitor2->Image1->picture();
    if (source && row < source->height())
        for (int column = 6; column < std::min(source->width(), 720); ++column)
            check(source->pixel(column, row) == toolkit::clBlack, "no marker over the selected row");
}

void Walker::pointerOverView()
{
    const std::vector<toolkit::TImage*> views = visibleViews();
    if (views.empty()) {
        cannotHappenNow();
        return;
    }
    toolkit::TImage& view = *pickFrom(views);
    const QPoint at(randomInt(0, view.width() - 1), randomInt(0, view.height() - 1));
    trail_.back() += " (" + view.objectName().toStdString() + " at " + std::to_string(at.x()) + "," +
                     std::to_string(at.y()) + (chance(70) ? ", move)" : ", press)");
    if (trail_.back().ends_with("move)")) {
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton);
        check(Monitor2->Label1->text() == QStringLiteral("X=%1").arg(at.x()),
              "the X readout " + text(Monitor2->Label1->text()));
        check(Monitor2->Label2->text() == QStringLiteral("Y=%1").arg(at.y()),
              "the Y readout " + text(Monitor2->Label2->text()));
        if (&view != Monitor2->Image5) {
            const QString intensity = Monitor2->Label15->text();
            bool number = false;
            const int value = intensity.mid(2).toInt(&number);
            check(intensity.startsWith(QStringLiteral("L=")) && number && value >= 0 && value <= 255,
                  "the intensity readout " + text(intensity));
        }
        return;
    }
    const int firstX = Monitor2->FirstPointX;
    const int firstY = Monitor2->FirstPointY;
    const bool completes = pressesCounted_ % 2 == 1;
    if (at.isNull()) {
        // QTest takes the corner 0,0 for "the view's centre".
        sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    } else {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);
    }
    ++pressesCounted_;
    if (completes && std::abs(firstX) < 4096 && std::abs(firstY) < 4096) {
        const int distance = static_cast<int>(
            std::sqrt(double((at.x() - firstX) * (at.x() - firstX) + (at.y() - firstY) * (at.y() - firstY))));
        check(Monitor2->Label12->text() == QStringLiteral("D=%1").arg(distance),
              "the distance readout " + text(Monitor2->Label12->text()) + ", expected " + std::to_string(distance));
    }
}

void Walker::pointerOutsideViews()
{
    const std::vector<toolkit::TImage*> views = visibleViews();
    if (views.empty()) {
        cannotHappenNow();
        return;
    }
    toolkit::TImage& view = *pickFrom(views);
    const auto far = [this] {
        switch (randomInt(0, 3)) {
        case 0: return randomInt(-1 << 30, 1 << 30);
        case 1: return randomInt(-100000, 100000);
        default: return randomInt(-2000, 3000);
        }
    };
    const QPoint at(far(), far());
    const bool press = chance(30);
    trail_.back() += " (" + view.objectName().toStdString() + " at " + std::to_string(at.x()) + "," +
                     std::to_string(at.y()) + (press ? ", press)" : ", move with the button held)");
    if (!press) {
        sendMouse(view, QEvent::MouseMove, at, Qt::LeftButton);
        check(Monitor2->Label1->text() == QStringLiteral("X=%1").arg(at.x()),
              "the X readout " + text(Monitor2->Label1->text()));
        return;
    }
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    ++pressesCounted_;
}

void Walker::pointerOverYReadout()
{
    QLabel& label = *Monitor2->Label2;
    if (!label.isVisible()) {
        cannotHappenNow();
        return;
    }
    const QPoint at(randomInt(0, std::max(0, label.width() - 1)), randomInt(0, std::max(0, label.height() - 1)));
    sendMouse(label, QEvent::MouseMove, at, Qt::NoButton);
    check(Monitor2->Label1->text() == QStringLiteral("X=%1").arg(at.x()) &&
              Monitor2->Label2->text() == QStringLiteral("Y=%1").arg(at.y()),
          "the readouts over the Y readout");
}

void Walker::chooseChannel()
{
    const std::vector<QRadioButton*> buttons{Monitor2->RadioButton1, Monitor2->RadioButton2, Monitor2->RadioButton3,
                                             Monitor2->RadioButton4};
    QRadioButton* button = pickFrom(buttons);
    if (!button->isVisible()) {
        cannotHappenNow();
        return;
    }
    trail_.back() += " (" + button->text().toStdString() + ")";
    const bool changes = !button->isChecked();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    check(button->isChecked(), "the channel was not chosen");
    if (!changes)
        return;
    const toolkit::Bitmap& trace = *Monitor2->Image5->picture();
    for (int y = 0; y < trace.height(); ++y)
        for (int x = 0; x < trace.width(); ++x)
            check(trace.pixel(x, y) == toolkit::clBlack, "the trace view is not cleared by a new channel");
}

void Walker::showSignal()
{
    QPushButton* button = Monitor2->Button1->isVisible() ? Monitor2->Button1 : Monitor2->Button2;
    if (!button->isVisible() || !button->isEnabled()) {
        cannotHappenNow();
        return;
    }
    trail_.back() += " (" + button->text().toStdString() + ")";
    QTest::mouseClick(button, Qt::LeftButton);
    check(Monitor2->TracedRow == Monitor2->SelectedRow, "TracedRow is not the selected row");
    if (button == Monitor2->Button1) {
        check(!Monitor2->Image1->isHidden() && Monitor2->Image2->isHidden(), "the views after the input signal");
        check(Monitor2->Label16->text() == kSourceCaption, "the caption after the input signal");
    } else {
        check(Monitor2->Image1->isHidden() && !Monitor2->Image2->isHidden(), "the views after the output signal");
        check(Monitor2->Label16->text() == kProcessedCaption, "the caption after the output signal");
        check(!Monitor2->Button1->isHidden() && Monitor2->Button1->isEnabled(), "the input signal is not offered");
    }
}

void Walker::pressPlayerButton()
{
    video::player::TMediaPlayer& player = *Monitor2->MediaPlayer1;
    if (!player.isVisible() || player.mode() == video::player::TMediaPlayer::Mode::NotOpen) {
        cannotHappenNow();
        return;
    }
    const auto which = static_cast<video::player::MediaButton>(randomInt(0, video::player::kMediaButtonCount - 1));
    QAbstractButton* button = player.button(which);
    trail_.back() += " (" + std::to_string(static_cast<int>(which)) + ")";
    QTest::mouseClick(button, Qt::LeftButton);
}

void Walker::letTimeRun() { QTest::qWait(randomInt(0, 20)); }

// --- Checks.

void Walker::checkModals()
{
    for (const std::string& modal : unexpectedModals_)
        check(false, "a window nobody asked for: " + modal);
    const int left = toolkit::pendingModalAnswers();
    if (left > 0) {
        check(false, errorBoxExpected_ && errorShown_.isEmpty()
                         ? "no error box where one was due"
                         : std::to_string(left) + " answered windows never came");
        toolkit::dropModalAnswers();
    }
}

void Walker::checkInvariants()
{
    checkFieldRanges();
    checkReadouts();
    checkSourcePicture();
    checkPlaneRow(Monitor2->SelectedRow);
    const toolkit::Bitmap* trace = Monitor2->Image5->picture();
    check(trace && trace->width() == 725 && trace->height() == 112, "the trace view is not 725 x 112");
    const video::player::TMediaPlayer& player = *Monitor2->MediaPlayer1;
    if (player.mode() != video::player::TMediaPlayer::Mode::NotOpen)
        check(player.Position() >= 0 && player.Position() < player.Length(), "the player's position is outside");
    check(Monitor2->ProgressBar1->isHidden(), "the progress bar is shown between runs");
}

void Walker::checkFieldRanges()
{
    const TMonitor2& w = *Monitor2;
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    check(w.MarkedRow == TMonitor2::kNoMarkedRow || within(w.MarkedRow, 1, 551),
          "MarkedRow " + std::to_string(w.MarkedRow));
    check(within(w.LinePosition, 0, 551), "LinePosition " + std::to_string(w.LinePosition));
    check(within(w.SelectedRow, 0, 551), "SelectedRow " + std::to_string(w.SelectedRow));
    check(w.SelectedRow == w.LinePosition || (w.SelectedRow == 0 && w.LinePosition == 204),
          "SelectedRow " + std::to_string(w.SelectedRow) + " differs from LinePosition " +
              std::to_string(w.LinePosition));
    check(w.ProcessCount >= 0, "ProcessCount " + std::to_string(w.ProcessCount));
    check(w.MeasurePhase == pressesCounted_ % 2,
          "MeasurePhase " + std::to_string(w.MeasurePhase) + " after " + std::to_string(pressesCounted_) + " presses");
    check(within(w.TracedRow, 0, 551), "TracedRow " + std::to_string(w.TracedRow));
    check(within(w.ScrollBar1->position(), 1, 551), "the selector at " + std::to_string(w.ScrollBar1->position()));
    check(within(w.GammaPercent, 0, 400), "GammaPercent " + std::to_string(w.GammaPercent));
    check(within(w.DynamicRangeStart, 0, 255) && within(w.DynamicRangeEnd, 0, 255),
          "the dynamic range " + std::to_string(w.DynamicRangeStart) + ".." + std::to_string(w.DynamicRangeEnd));
    if (w.DynamicRangeStart != 0 || w.DynamicRangeEnd != 0)
        check(w.DynamicRangeStart < w.DynamicRangeEnd, "the dynamic range is not in order");
}

void Walker::checkReadouts()
{
    const TMonitor2& w = *Monitor2;
    check(w.Label9->text() == QString::number(w.LinePosition), "Label9 " + text(w.Label9->text()));
    const bool distanceShown = pressesCounted_ > 0 && pressesCounted_ % 2 == 0;
    check(w.Label12->isHidden() != distanceShown,
          distanceShown ? "the distance is not shown after an even press" : "the distance is shown after an odd press");
    // Both may be shown (the output signal offers the input signal, and the
    // next selection the output signal again); they lie on one place, so
    // only one is seen.
    check(w.Button1->isHidden() || w.Button2->isHidden() || w.Button1->geometry() == w.Button2->geometry(),
          "both signal buttons are seen");
    const QString caption = w.Label16->text();
    check(caption.isEmpty() || caption == kSourceCaption || caption == kProcessedCaption,
          "the caption " + text(caption));
}

// The source view holds the picture last opened, row for row, except for the
// marker over the marked row. Before any picture was opened it holds none,
// or the one its first use gave it: an empty one (taken as a bitmap) or a
// white one of the view's size (read through the view).
void Walker::checkSourcePicture()
{
    const toolkit::Bitmap* shown = Monitor2->Image1->picture();
    if (!sourcePicture_) {
        if (shown)
            sourcePicture_ = toolkit::Bitmap(shown->width(), shown->height(), toolkit::clWhite);
        else
            return;
    }
    if (!shown) {
        check(false, "the source view lost its picture");
        return;
    }
    if (shown->width() != sourcePicture_->width() || shown->height() != sourcePicture_->height()) {
        check(false, "the source picture's size changed");
        return;
    }
    for (int y = 0; y < shown->height(); ++y)
        for (int x = 0; x < shown->width(); ++x) {
            const toolkit::TColor pixel = shown->pixel(x, y);
            if (pixel == sourcePicture_->pixel(x, y))
                continue;
            const bool marker = y == Monitor2->MarkedRow && x >= 6 && pixel == toolkit::clBlack;
            check(marker, "the source picture changed at " + std::to_string(x) + "," + std::to_string(y));
            if (!marker)
                return;
        }
}

void Walker::checkPlaneRow(int row)
{
    for (int plane = 0; plane < 6; ++plane)
        for (int column = 0; column < line_signal::RowPlanes::kColumns; ++column) {
            const int entry = Monitor2->Planes.entry(plane, column, row);
            if (entry < 0 || entry > 255) {
                check(false, "plane " + std::to_string(plane) + " holds " + std::to_string(entry) + " at column " +
                                 std::to_string(column) + ", row " + std::to_string(row));
                return;
            }
        }
}

void Walker::checkAllPlanes()
{
    for (int row = 0; row <= line_signal::RowPlanes::kRows && !failed(); ++row)
        checkPlaneRow(row);
}

}  // namespace walk
