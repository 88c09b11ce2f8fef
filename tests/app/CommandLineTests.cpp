// The files of the command line: taken out before Qt reads its own options,
// and given back in their order with what Qt leaves over.

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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
        for (const char* name : {"picture.bmp", "-style=windows", "-reverse", "second.avi"}) {
            QFile file(QString::fromLatin1(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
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
                        {"missing.bmp", "second.avi", "also-missing.avi"}}),
    [](const testing::TestParamInfo<CommandLineCase>& tested) { return std::string(tested.param.name); });
