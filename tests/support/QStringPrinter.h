#pragma once

// GoogleTest prints a value it has no printer for as its bytes; a failing
// assertion on QString values shows their text instead. The test support
// library puts this header in front of every test source (a forced include),
// so that every source of a test program prints a QString the same way: a
// printer that some sources see and others do not would leave the linker to
// pick one of the two.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
