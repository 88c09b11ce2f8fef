#include "Windows.h"

#include "MonitorP1.h"

#include "assets/Pictures.h"
#include "colloquium/Kollokmc.h"
#include "oscilloscope/OscilloscopeWindow.h"
#include "reference/Task1.h"
#include "reference/Teorc1.h"
#include "reference/UAbout.h"
#include "toolkit/GlobalInstance.h"
#include "toolkit/ResourcePicture.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// One of the program's windows: made once at start, destroyed at the end.
struct WindowSlot {
    int order;
    std::function<void()> create;
    std::function<void()> destroy;
    std::function<bool()> exists;
};

template <typename Window>
WindowSlot slotOf(int order, toolkit::GlobalInstance<Window> instance)
{
    return {order, instance.create, instance.destroy, [get = instance.get] { return get() != nullptr; }};
}

// The windows in the order they are made: the main window first, so it
// becomes the program's main window; the operations' dialogs take the places
// their rows of the operations table give. The secondary windows are windows
// of their own, not children of the main window, so nothing of its design
// (its style sheet) reaches them.
std::vector<WindowSlot> windowSlots()
{
    std::vector<WindowSlot> windows{
        slotOf(1, toolkit::globalInstance<TMonitor2, &Monitor2>()),
        slotOf(3, toolkit::globalInstance<TKollokmBox, &KollokmBox>()),
        slotOf(4, toolkit::globalInstance<TAbout, &About>()),
        slotOf(7, toolkit::globalInstance<TTeorybox, &Teorybox>()),
        slotOf(8, toolkit::globalInstance<TTaskBox, &TaskBox>()),
        slotOf(11, toolkit::globalInstance<TOscilloscope, &Oscilloscope>()),
    };
    for (const processing::Operation& operation : processing::operations())
        windows.push_back(slotOf(operation.windowOrder, operation.dialog));
    std::ranges::stable_sort(windows, {}, &WindowSlot::order);
    return windows;
}

bool isInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Watches every event of the application until the main window is painted
// for the first time or input comes. After the painting, the work waits for
// the event loop's next turn, when the painted window has been flushed to the
// screen; before input it runs at once, so that the input finds it done.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> then) : then_(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isInput(*event)) {
            finish();
        } else if (event->type() == QEvent::Paint && !painted_) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == Monitor2) {
                painted_ = true;
                QTimer::singleShot(0, this, [this] { finish(); });
            }
        }
        return false;
    }

private:
    void finish()
    {
        if (!then_)
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> then = std::exchange(then_, nullptr);
        deleteLater();
        then();
    }

    std::function<void()> then_;
    bool painted_ = false;
};

}  // namespace

void afterFirstPaint(std::function<void()> then) { new FirstPaintWatch(std::move(then)); }

void createWindows()
{
    createMainWindow();
    createOtherWindows();
}

// Each picture is decoded on a thread of its own while the windows before the
// one that wants it are made: the title picture is wanted when the main
// window has its controls, the pages only by the seventh and eighth windows.
// The pages wait for the main window, so that they do not compete with it
// for the processor.
void createMainWindow()
{
    toolkit::decodeResourcePicturesAhead({assets::titlePicture});
    windowSlots().front().create();
}

void createOtherWindows()
{
    toolkit::decodeResourcePicturesAhead({assets::theoryPage, assets::taskPage});
    const std::vector<WindowSlot> windows = windowSlots();
    for (auto slot = windows.begin() + 1; slot != windows.end(); ++slot)
        slot->create();
}

bool windowsCreated()
{
    return std::ranges::all_of(windowSlots(), [](const WindowSlot& slot) { return slot.exists(); });
}

void destroyWindows()
{
    const std::vector<WindowSlot> windows = windowSlots();
    for (auto slot = windows.rbegin(); slot != windows.rend(); ++slot)
        slot->destroy();
}

void showMainWindow()
{
    // The window fills the screen's work area, and a window manager is asked
    // to maximise it. On a screen smaller than the design the client area
    // scrolls, with the design's coordinates unchanged inside.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Monitor2->resize(screen->availableGeometry().size());
    Monitor2->showMaximized();
}
