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
#include <QScreen>

#include <algorithm>
#include <functional>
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

}  // namespace

void createWindows()
{
    // The title picture is wanted when the main window has its controls, the
    // pages only by the seventh and eighth windows: both are ready by then.
    toolkit::decodeResourcePicturesAhead({assets::titlePicture, assets::theoryPage, assets::taskPage});
    for (const WindowSlot& slot : windowSlots())
        slot.create();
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
