#include "FuzzSupport.h"

#include <QGuiApplication>

namespace fuzz {

void startOffscreenApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event loop in its pooled threads (large image conversions run
    // there) rather than GLib's: GLib's per-thread caches, freed only as a
    // thread ends, read as leaks when one ends during the leak check.
    qputenv("QT_NO_GLIB", "1");
    // The library's messages about bad input would only drown the fuzzer's.
    qputenv("QT_LOGGING_RULES", "*=false");
    static QGuiApplication application(*argc, *argv);
}

}  // namespace fuzz
