#include "Teorc1.h"

#include "assets/Pictures.h"

TTeorybox* Teorybox = nullptr;

TTeorybox::TTeorybox(QWidget* parent) : PageWindowOf(assets::theoryPage, parent) {}
