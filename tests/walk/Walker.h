#pragma once

#include "WalkFiles.h"

#include "toolkit/bitmap/Bitmap.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

class QWidget;

namespace walk {

// One random walk of the workbench: a seeded sequence of what a student can
// do (menu commands, dialog answers, selector gestures, pointer moves and
// presses, channel and player buttons, files that open or fail, saves that
// succeed or fail), with the window's invariants checked after every event.
// It runs on the program's ten windows as createWindows() makes them.
class Walker {
public:
    Walker(const WalkFiles& files, std::uint32_t seed);
    ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Walks the given number of events, stopping at the first that breaks an
    // invariant; the failure then names the seed, the event's number and the
    // events that led to it.
    void walk(int events);
    // Every entry of the six row planes, checked once at the end.
    void checkAllPlanes();

    // How often each kind of event was done.
    std::string summary() const;

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    struct Event {
        const char* name;
        int weight;
        void (Walker::*run)();
    };
    static const std::vector<Event>& events();

    // The events.
    void openPicture();
    void openRecording();
    void savePicture();
    void captureFrame();
    void runProcessing();
    void openReferenceWindow();
    void selectorGesture();
    void pointerOverView();
    void pointerOutsideViews();
    void pointerOverYReadout();
    void chooseChannel();
    void showSignal();
    void pressPlayerButton();
    void letTimeRun();

    // Marks the event under way as one the window's state does not allow.
    void cannotHappenNow();

    // Answers and expectations.
    void answerFileDialog(const FileChoice& choice);
    void expectErrorBox();
    void saveAnswered(const FileChoice& target);
    static toolkit::Bitmap savedFormOfProcessedPicture();
    void expectSavedPicture(const FileChoice& target);
    void moveDialogBars(QWidget& dialog);

    // Checks.
    void check(bool holds, const std::string& what);
    void checkInvariants();
    void checkFieldRanges();
    void checkReadouts();
    void checkSourcePicture();
    void checkPlaneRow(int row);
    void checkModals();

    int randomInt(int low, int high);  // both included
    bool chance(int percent);
    // A position on a bar's range: often an end, else anywhere.
    int barPosition(int minimum, int maximum);
    template <typename T>
    const T& pickFrom(const std::vector<T>& choices)
    {
        return choices[static_cast<std::size_t>(randomInt(0, static_cast<int>(choices.size()) - 1))];
    }

    const WalkFiles& files_;
    std::uint32_t seed_;
    std::mt19937 random_;
    // WALK_TRACE=1 prints every event as it is done and every file chosen.
    bool tracing_;
    int index_ = 0;
    std::deque<std::string> trail_;
    std::string failure_;

    // What the walk knows the window must hold.
    std::optional<toolkit::Bitmap> sourcePicture_;
    int pressesCounted_ = 0;
    bool errorBoxExpected_ = false;
    QString errorShown_;
    std::vector<std::string> unexpectedModals_;
    std::map<std::string, int> eventsDone_;
};

}  // namespace walk
