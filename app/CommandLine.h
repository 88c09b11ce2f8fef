#pragma once

#include <QStringList>

#include <vector>

// The files named on the command line, as a file manager passes them ("Open
// with", a double click) or as typed in a terminal.
//
// Qt reads options of its own (-style, -stylesheet, -platform, ...) from the
// same command line, and a file of such a name must not become one: the files
// are taken out before the application object reads it. A file is every
// argument after "--" and every one that names an existing path; of what Qt
// leaves over, every argument that does not start with "-" (a name of no
// existing file, which is opened as the menu would, with its error box).
class CommandLineFiles {
public:
    // Takes the files out of argv, and counts them out of argc, before the
    // application object is made from the two.
    CommandLineFiles(int& argc, char** argv);

    // The files in the order given, once the application object has taken
    // its own options out of argv and argc. A name is kept by its bytes, also
    // where they are not UTF-8 (toolkit/input/FileName.h).
    QStringList files(int argc, char** argv) const;

private:
    std::vector<const char*> given_;
    std::vector<const char*> taken_;
};
