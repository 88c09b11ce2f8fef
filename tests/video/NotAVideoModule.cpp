// A loadable module that is not the video module: it lacks the stage's entry.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int notTheVideoStage() { return 0; }
