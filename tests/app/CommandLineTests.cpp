// The files of the command line: taken out before Qt reads its own options,
// and given back in their order with what Qt leaves over.

#include "app/CommandLine.h"

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/OldArchiveNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using testing_support::kCp1251;
using testing_support::kNotUtf8;

// A name of UTF-16 code units.
QString units(std::initializer_list<char16_t> name)
{
    return QString(reinterpret_cast<const QChar*>(name.begin()), static_cast<qsizetype>(name.size()));
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    // What the application object is given to read its options from.
    std::vector<std::string> leftForQt;
    // The options Qt takes out of what it is given, as it would.
    std::vector<std::string> takenByQt;
    QStringList files;
};

void PrintTo(const CommandLineCase& tested, std::ostream* out) { *out << tested.name; }

class CommandLine : public testing::TestWithParam<CommandLineCase> {
protected:
    // Files of these names exist in the folder the program runs in.
    CommandLine()
    {
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        // By their bytes: Qt makes files of UTF-8 names only.
        for (const char* name : {"picture.bmp", "-style=windows", "-reverse", "second.avi", kNotUtf8, kCp1251}) {
            const int file = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_GE(file, 0) << name;
            ::close(file);
        }
    }
    ~CommandLine() override { QDir::setCurrent(previous_); }

private:
    QTemporaryDir folder_;
    QString previous_;
};

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

TEST_P(CommandLine, FilesAreNeverQtsOptions)
{
    const CommandLineCase& tested = GetParam();
    std::vector<std::string> storage{"image-workbench"};
    storage.insert(storage.end(), tested.arguments.begin(), tested.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    const CommandLineFiles commandLine(argc, argv.data());
    EXPECT_EQ(argumentsOf(argc, argv.data()), tested.leftForQt);
    EXPECT_EQ(argv[argc], nullptr);
    // Qt takes its options out and moves the rest together.
    const auto taken = std::remove_if(argv.begin() + 1, argv.begin() + argc, [&](const char* argument) {
        return std::find(tested.takenByQt.begin(), tested.takenByQt.end(), argument) != tested.takenByQt.end();
    });
    argc = static_cast<int>(taken - argv.begin());
    EXPECT_EQ(commandLine.files(argc, argv.data()), tested.files);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(
        CommandLineCase{"none", {}, {}, {}, {}}, CommandLineCase{"a_picture", {"picture.bmp"}, {}, {}, {"picture.bmp"}},
        CommandLineCase{
            "files_named_like_options", {"-style=windows", "-reverse"}, {}, {}, {"-style=windows", "-reverse"}},
        CommandLineCase{"options_of_qt_beside_a_file",
                        {"-platform", "offscreen", "picture.bmp", "-style=fusion"},
                        {"-platform", "offscreen", "-style=fusion"},
                        {"-platform", "offscreen", "-style=fusion"},
                        {"picture.bmp"}},
        CommandLineCase{"after_the_separator",
                        {"--", "-stylesheet=missing.qss", "--", "missing.bmp"},
                        {},
                        {},
                        {"-stylesheet=missing.qss", "--", "missing.bmp"}},
        CommandLineCase{"missing_files_in_their_order",
                        {"missing.bmp", "second.avi", "-unknown", "also-missing.avi"},
                        {"missing.bmp", "-unknown", "also-missing.avi"},
                        {},
                        {"missing.bmp", "second.avi", "also-missing.avi"}},
        // Each byte that is not UTF-8 kept, so that the name opens the file.
        CommandLineCase{"names_that_are_not_utf8",
                        {kNotUtf8, kCp1251, "\xD0\xBA\xFF.missing"},
                        {"\xD0\xBA\xFF.missing"},
                        {},
                        {units({0xDCFF, 0xDCFE, u'.', u'p', u'n', u'g'}),
                         units({0xDCCF, 0xDCF0, 0xDCE8, 0xDCEC, 0xDCE5, 0xDCF0, u'.', u'b', u'm', u'p'}),
                         units({u'к', 0xDCFF, u'.', u'm', u'i', u's', u's', u'i', u'n', u'g'})}}),
    [](const testing::TestParamInfo<CommandLineCase>& tested) { return std::string(tested.param.name); });
