#pragma once

#include "ui_MonitorP1.h"

#include "oscilloscope/WorkbenchState.h"
#include "processing/Operations.h"
#include "signal/LineMarker.h"
#include "signal/RowPlanes.h"
#include "signal/rules/SignalLevels.h"

#include "toolkit/FileDialog.h"
#include "toolkit/ScrollBar.h"

#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <memory>

class QMimeData;
class QUrl;

// The workbench: the one main window and the owner of all its working state.
//
// Its handlers are grouped by subsystem in their own sources: files and
// windows here, video in VideoHandlers.cpp, line selection, signal trace and
// readouts in SignalHandlers.cpp, the processing runs in ProcessingHandlers.cpp.
//
// The controls keep their designed names (MonitorP1.ui):
//   ClientArea    the window's background: maroon on the title screen, then grey
//   Panel1        the title panel; Panel2 frames the title picture Image3,
//                 Panel3 holds the title texts Label3..Label8 (institution,
//                 course, program title, author line, city, year)
//   Panel4        frame of the trace view Image5 (725 x 112)
//   Panel5        the image frame, and the video's display surface; it holds
//                 the source view Image1, the processed view Image2 and their
//                 caption Label16 ("Исходное изображение" / "Обработанное изображение")
//   Panel6        the right-hand panel with everything below:
//   ScrollBar1    the line selector (rows 1..551); Label9 shows its row
//   Button1       "Входной сигнал"; Button2 "Выходной сигнал", on Button1's place
//   RadioGroup1   frame of the channel choice RadioButton1..4
//                 ("Яркостный", "Красный", "Зеленый", "Синий")
//   Button3       "Копирование", the frame capture (video mode only)
//   Label13       heading "Координаты" over the readouts Label1 (X=) and Label2 (Y=)
//   Label11       heading "Расстояние" over the distance readout Label12 (D=)
//   Label14       heading "Интенсивность" over the intensity readout Label15 (L=)
//   ProgressBar1  progress of a processing run
//   MediaPlayer1  the media player's row of nine buttons
//   MainMenu1     the menu: File ("Файл": Open, Muve, N5, N6), Parameters
//                 ("Обработка изображения": Gamma, Dynamic, Contour, MED, Quant,
//                 made from processing's operations table), Theory, Kollokmm,
//                 Task, Aboutt, Measurements ("Измерения": OscilloscopeItem)
class TMonitor2 : public QMainWindow, public Ui::TMonitor2 {
    Q_OBJECT

public:
    explicit TMonitor2(QWidget* owner = nullptr);
    ~TMonitor2() override;

    // --- State fields, all 32-bit signed integers.
    std::int32_t FirstPointX = 0;
    std::int32_t FirstPointY = 0;
    std::int32_t GammaPercent = 0;
    std::int32_t DynamicRangeStart = 0;
    std::int32_t DynamicRangeEnd = 0;
    std::int32_t MeasurePhase = 0;
    std::int32_t LinePosition = 0;
    std::int32_t MarkedRow = 0;
    std::int32_t SelectedRow = 0;
    std::int32_t ProcessCount = 0;
    std::int32_t TracedRow = 0;
    line_signal::RowPlanes Planes;
    // The marker a line selection draws over MarkedRow, and which views
    // still carry it.
    line_signal::LineMarker Marker{MarkedRow, Planes};

    // MarkedRow when no row carries the marker: a row above every picture.
    static constexpr int kNoMarkedRow = -10;

    // --- Menu "Файл".
    void OpenClick(QObject* Sender);
    void MuveClick(QObject* Sender);
    void N5Click(QObject* Sender);
    void N6Click(QObject* Sender);
    // --- Menu "Обработка изображения": one item per operation, made from the
    // operations table, whose rows name these handlers: the items find them
    // by name.
    Q_INVOKABLE void GammaClick(QObject* Sender);
    Q_INVOKABLE void DynamicClick(QObject* Sender);
    Q_INVOKABLE void ContourClick(QObject* Sender);
    Q_INVOKABLE void MEDClick(QObject* Sender);
    Q_INVOKABLE void QuantClick(QObject* Sender);
    // --- Reference windows and the colloquium.
    void TheoryClick(QObject* Sender);
    void KollokmmClick(QObject* Sender);
    void TaskClick(QObject* Sender);
    void AbouttClick(QObject* Sender);
    // --- Menu "Измерения", and the trace view's context menu.
    void OscilloscopeItemClick(QObject* Sender);
    // --- Line selection, signal trace, readouts.
    void ScrollBar1Scroll(QObject* Sender, toolkit::TScrollCode ScrollCode, int& ScrollPos);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void RadioButton1Click(QObject* Sender);
    void RadioButton2Click(QObject* Sender);
    void RadioButton3Click(QObject* Sender);
    void RadioButton4Click(QObject* Sender);
    void Image1MouseMove(QObject* Sender, int X, int Y);
    void Image2MouseMove(QObject* Sender, int X, int Y);
    void Image5MouseMove(QObject* Sender, int X, int Y);
    void Image1MouseDown(QObject* Sender, int X, int Y);
    void Image2MouseDown(QObject* Sender, int X, int Y);
    void Image5MouseDown(QObject* Sender, int X, int Y);
    // --- Frame capture.
    void Button3Click(QObject* Sender);

    // --- Shared operations.
    // Runs one processing operation on the window's pictures.
    void runOperation(const processing::Operation& operation);
    // Paints all 725 x 112 pixels of the trace view black.
    void clearTraceView();
    // Writes the processed view's picture to a file chosen in the save dialog.
    void saveProcessedPictureAs();
    // Opens a file as the menu does once its dialog is confirmed: a picture
    // by its name's extension as "Открыть изображение", anything else as
    // "Открыть видеозапись". Throws as they do.
    void openFile(const QString& path);
    // Opens the first of the files given on the command line or dropped onto
    // the window, as a handler, once the event loop is back: an error is
    // shown in the error box.
    void openFirstOf(const QStringList& paths);

    // --- Copying and saving what the views show: their context menus, Ctrl+C.
    // A view's picture as it leaves the program: without the marker.
    toolkit::Bitmap pictureToCopy(const toolkit::TImage& view) const;
    void copyPictureOf(const toolkit::TImage& view);
    // Ctrl+C: the picture of the view the image frame shows, if any.
    void copyShownPicture();
    // "Сохранить сигнал строки…": the traced row's signal, to a file chosen
    // in SaveSignalDialog.
    void saveLineSignalAs();

    // What the oscilloscope shows of the workbench now: the traced row's
    // curves as the trace view shows them, the pictures without the marker
    // and the last run's region.
    oscilloscope::WorkbenchState oscilloscopeState();
    // The rectangle a run's region covers, its end row and element in it
    // where the operation visits them.
    static QRect regionRectangle(const processing::Region& region, processing::RegionEnd end);

    // The folder of the sample recording and pictures for a program in the
    // given folder: installed beside it (share/image-workbench/samples), or
    // in its build tree; empty where there is none.
    static QString samplesFolder(const QString& programFolder);

    // The title panel's top-left corner for a window of the given outer size.
    static QPoint titlePanelOrigin(QSize outerSize);

    toolkit::TFileDialog OpenPictureDialog1{toolkit::TFileDialog::Open};
    toolkit::TFileDialog SavePictureDialog1{toolkit::TFileDialog::Save};
    toolkit::TFileDialog OpenDialog1{toolkit::TFileDialog::Open};
    toolkit::TFileDialog SaveSignalDialog{toolkit::TFileDialog::Save};

signals:
    // The trace view's curves or the pictures changed: the oscilloscope
    // follows.
    void workbenchChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The handlers wired to the window's controls, by area of the window.
    void wireHandlers();
    void wireMenu();
    void wireButtons();
    void wirePictureViews();
    void wireLineSelector();
    void setUpFileDialogs();
    using Handler = void (TMonitor2::*)(QObject*);
    void runHandler(Handler handler, QObject* sender);
    void addOperationsMenu();
    void addCopyAndExport();
    // The context menu of a view that shows a picture; none for one that does not.
    void showContextMenu(toolkit::TImage& view, QPoint at);
    processing::RunWindow runWindow();
    void centreTitlePanel();
    void showIdentity();
    // The window's three modes: the title screen until a picture or a
    // recording is first opened, then picture or video mode, never back.
    enum class Mode { titleScreen, picture, video };
    // What opening a picture and opening a recording both do first: the
    // window takes the mode and its grey background, and hides the title
    // panel and every picture view.
    void enterMode(Mode mode);
    void showChannelChoice();
    // The steps of opening a picture: into picture mode, before the dialog;
    // loading the file, once a name is given; and the reset of the workbench
    // for the picture, the dialog confirmed or not.
    void showPictureMode();
    void openPictureInMode(const QString& path);
    void startWorkOnPicture();
    // The steps of opening a recording: into video mode, before the dialog;
    // opening the file in the player, once a name is given.
    void showVideoMode();
    void openRecordingInMode(const QString& path);
    static QStringList localFilesOf(const QMimeData& dropped);
    static QString localFileOf(const QUrl& url);
    // The channel whose radio button is checked.
    line_signal::SignalChannel chosenChannel() const;
    void showCoordinates(int x, int y);
    void showReadoutOver(toolkit::TImage& view, int x, int y);
    // One press of the two-press distance measurement, in any view.
    void measureAt(int x, int y);

    Mode mode_ = Mode::titleScreen;
    // Whether the trace view shows a curve of TracedRow, and whether its
    // output curve is among them: what the row's signal file holds.
    bool lineTraced_ = false;
    bool outputTraced_ = false;
    // Which curves of TracedRow the trace view shows now: what the
    // oscilloscope draws.
    struct ShownCurves {
        bool input = false;
        bool output = false;
    };
    ShownCurves shownCurves_;
    // The operation of the last processing run, whose dialog keeps its region.
    const processing::Operation* lastOperation_ = nullptr;
    // Whether a frame was captured into the processed view since the picture
    // was opened: with a run since then (ProcessCount), what makes the
    // processed view's picture one the oscilloscope measures. The view keeps
    // the last result of another picture hidden, which it must not compare.
    bool frameCaptured_ = false;
};

extern TMonitor2* Monitor2;
