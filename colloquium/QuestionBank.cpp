#include "QuestionBank.h"

#include "assets/Identity.h"

namespace colloquium {
namespace {

// A run of blanks; the question lines are indented and padded with them.
QString blanks(int count) { return QString(count, QLatin1Char(' ')); }

// Question 4 leaves its last line as question 3 set it.
const std::optional<QString> keepsPreviousText = std::nullopt;

}  // namespace

const std::array<Question, kQuestionCount>& questionBank()
{
    static const std::array<Question, kQuestionCount> bank = {{
        {{QStringLiteral("1. Вопрос:  Чем отличается АЧХ ахроматического канала зрительной системы"),
          blanks(21) + QStringLiteral("человека от АЧХ оппонентных (цветоразностных) каналов ?"), blanks(59),
          blanks(48)},
         {QStringLiteral("   АЧХ ахроматического канала более широкополосна"),
          QStringLiteral("   АЧХ ахроматического канала более узкополосна"),
          QStringLiteral("   АЧХ ахроматического канала более равномерна"), QStringLiteral("   Ничем не отличается")},
         3},
        {{QStringLiteral("2. Вопрос:   В какой области динамического диапазана яркости изображений "),
          blanks(21) + QStringLiteral("происходит увеличение контраста в случае, когда световая"),
          blanks(21) + QStringLiteral("характеристика описывается степенной функцией с показателем"),
          blanks(21) + QStringLiteral("степени большим единицы:?  ")},
         {QStringLiteral("  В области светлого"), QStringLiteral("  В области темного"),
          QStringLiteral("  В области серого; "), QStringLiteral("  Ни в какой")},
         4},
        {{QStringLiteral("3. Вопрос:  Как проявляется на изображении помеха, возникающаяя при его  "),
          blanks(20) + QStringLiteral("квантования по яркости?  "), blanks(12), QString()},
         {QStringLiteral("  В виде ложных контуров"), QStringLiteral("  В виде постороннего узора (муара)"),
          QStringLiteral("  В виде хаотичных флуктуаций яркости растровых элементов"),
          QStringLiteral("  В изменении контраста изображения")},
         4},
        {{QStringLiteral("4.Вопрос: Фильтрация изображения медианным фильтром подавляет"),
          blanks(20) + QStringLiteral("на изображении:?"), blanks(1), keepsPreviousText},
         {QStringLiteral("  Импульсную помеху"), QStringLiteral("  Частотные искажения"),
          QStringLiteral("  Фазовые искажения"), QStringLiteral("  Градационные искажения")},
         3},
        {{QStringLiteral("5. Вопрос:  Какое распределение прозрачности в апертуре обеспечивает "),
          blanks(21) + QStringLiteral("отсутствие фазово-частотных искажений в изображении?"), blanks(17), QString()},
         {QStringLiteral("  Гауссово"), QStringLiteral("  Косинус-квадратное"), QStringLiteral("  Равномерное"),
          QStringLiteral("  Экспоненциальное")},
         3},
    }};
    return bank;
}

QString readingListLine(int question)
{
    static const std::array<QString, kQuestionCount> sections = {QStringLiteral("2.7"), QStringLiteral("6.1"),
                                                                 QStringLiteral("3.8"), QStringLiteral("6.8"),
                                                                 QStringLiteral("5.2")};
    // The course textbook is cited by its title, which is the course's name;
    // a longer citation would not fit the window's width.
    const QString textbook = QStringLiteral("«%1»").arg(assets::course);
    return QStringLiteral(" %1. Раздел %2").arg(textbook, sections.at(question - 1));
}

}  // namespace colloquium
