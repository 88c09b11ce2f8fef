#include "CommandLine.h"

#include "toolkit/input/FileName.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace {

bool namesExistingPath(const char* argument)
{
    struct stat status {};
    return ::stat(argument, &status) == 0;
}

bool isOption(const char* argument) { return argument[0] == '-'; }

}  // namespace

CommandLineFiles::CommandLineFiles(int& argc, char** argv) : given_(argv + 1, argv + argc)
{
    int kept = 1;
    bool afterSeparator = false;
    for (int i = 1; i < argc; ++i) {
        if (!afterSeparator && std::strcmp(argv[i], "--") == 0)
            afterSeparator = true;
        else if (afterSeparator || namesExistingPath(argv[i]))
            taken_.push_back(argv[i]);
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
}

QStringList CommandLineFiles::files(int argc, char** argv) const
{
    // Qt moves the arguments it leaves over within argv, so they are known
    // again, and put back in their places among the files, by their address.
    std::vector<const char*> files = taken_;
    std::copy_if(argv + 1, argv + argc, std::back_inserter(files), [](const char* left) { return !isOption(left); });
    QStringList inOrder;
    for (const char* argument : given_)
        if (std::find(files.begin(), files.end(), argument) != files.end())
            inOrder << toolkit::input::fileNameFromBytes(argument);
    return inOrder;
}
