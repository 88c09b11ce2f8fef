#include "Windows.h"

#include "MonitorP1.h"

#include "assets/Pictures.h"
#include "colloquium/Kollokmc.h"
#include "reference/Task1.h"
#include "reference/Teorc1.h"
#include "reference/UAbout.h"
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

template <typename Window, Window** instance>
WindowSlot slotOf(int order)
{
    return {order, [] { *instance = new Window(); },
            [] {
                delete *instance;
                *instance = nullptr;
            },
            [] { return *instance != nullptr; }};
}

// The windows in the order they are made: the main window first, so it
// becomes the program's main window; the operations' dialogs take the places
// their rows of the operations table give. The secondary windows are windows
// of their own, not children of the main window, so nothing of its design
// (its style sheet) reaches them.
std::vector<WindowSlot> windowSlots()
{
    std::vector<WindowSlot> windows{
        slotOf<TMonitor2, &Monitor2>(1), slotOf<TKollokmBox, &KollokmBox>(3), slotOf<TAbout, &About>(4),
        slotOf<TTeorybox, &Teorybox>(7), slotOf<TTaskBox, &TaskBox>(8),
    };
    for (const processing::Operation& operation : processing::operations())
        windows.push_back({operation.windowOrder, operation.dialog.create, operation.dialog.destroy,
                           [&operation] { return operation.dialog.get() != nullptr; }});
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
