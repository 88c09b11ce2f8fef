#include "Kollokmc.h"

#include "assets/Pictures.h"
#include "toolkit/ResourcePicture.h"

#include <QKeyEvent>
#include <QShowEvent>

TKollokmBox* KollokmBox = nullptr;

namespace {

constexpr int kVerdictLeft = 50;

const QString kPassed = QStringLiteral("ВАШИ ЗНАНИЯ ОЦЕНЕНЫ ПОЛОЖИТЕЛЬНО!!!");
const QString kFailed = QStringLiteral("ВАШИ ЗНАНИЯ НЕДОСТАТОЧНЫ!");
const QString kReadingListHeading = QStringLiteral("ВАМ СЛЕДУЕТ ИЗУЧИТЬ ТЕОРИЮ, А ТАКЖЕ РАЗДЕЛЫ В ЛИТЕРАТУРЕ:");

// Labels take the size of their text, so a line of blanks keeps its width.
void setLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

}  // namespace

TKollokmBox::TKollokmBox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    Image1->setPicture(toolkit::resourcePicture(assets::handshakePicture));
    Image2->setPicture(toolkit::resourcePicture(assets::shrugPicture));
    connect(OKButton, &QPushButton::clicked, this, &TKollokmBox::closeWithOk);

    using Handler = void (TKollokmBox::*)(QObject*);
    const auto onClicked = [this](QRadioButton* button, Handler handler) {
        connect(button, &QRadioButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    };
    onClicked(RadioButton1, &TKollokmBox::RadioButton1Click);
    onClicked(RadioButton2, &TKollokmBox::RadioButton2Click);
    onClicked(RadioButton3, &TKollokmBox::RadioButton3Click);
    onClicked(RadioButton4, &TKollokmBox::RadioButton4Click);
}

void TKollokmBox::showEvent(QShowEvent* event)
{
    toolkit::TForm::showEvent(event);
    if (!event->spontaneous())
        Question1(this);
}

void TKollokmBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    // Enter on an answer gives that answer, as Space does, instead of
    // pressing the default exit button and ending the colloquium unanswered.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (auto* answer = qobject_cast<QRadioButton*>(focusWidget()); enter && answer && answer->isVisible()) {
        answer->click();
        return;
    }
    toolkit::TForm::keyPressEvent(event);
}

void TKollokmBox::Question1(QObject*)
{
    Progress.restart();
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        label->show();
    for (QWidget* hidden : {Label6, Label7, Label8, Label9, Label10, Label11, Label12})
        hidden->hide();
    Image1->hide();
    Image2->hide();
    for (int button = 1; button <= colloquium::kAnswerCount; ++button)
        answerButton(button)->show();
    ask(1);
}

void TKollokmBox::Question2(QObject*) { ask(2); }
void TKollokmBox::Question3(QObject*) { ask(3); }
void TKollokmBox::Question4(QObject*) { ask(4); }
void TKollokmBox::Question5(QObject*) { ask(5); }

void TKollokmBox::RadioButton1Click(QObject*) { answered(1); }
void TKollokmBox::RadioButton2Click(QObject*) { answered(2); }
void TKollokmBox::RadioButton3Click(QObject*) { answered(3); }
void TKollokmBox::RadioButton4Click(QObject*) { answered(4); }

void TKollokmBox::Result(QObject*)
{
    for (int button = 1; button <= colloquium::kAnswerCount; ++button)
        answerButton(button)->hide();
    if (Progress.allRight()) {
        showVerdict(kPassed);
        Image1->show();
    } else {
        showVerdict(kFailed);
        setLabelText(Label7, kReadingListHeading);
        Label7->show();
        Image2->show();
        showReadingList();
    }
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        label->hide();
    // With the verdict on screen nothing is left to lose: the exit button,
    // the one control still active, takes the keyboard.
    OKButton->setFocus(Qt::TabFocusReason);
}

QRadioButton* TKollokmBox::answerButton(int button) const
{
    const std::array<QRadioButton*, colloquium::kAnswerCount> buttons = {RadioButton1, RadioButton2, RadioButton3,
                                                                         RadioButton4};
    return buttons.at(button - 1);
}

QLabel* TKollokmBox::readingListLabel(int question) const
{
    const std::array<QLabel*, colloquium::kQuestionCount> labels = {Label8, Label9, Label10, Label11, Label12};
    return labels.at(question - 1);
}

void TKollokmBox::ask(int question)
{
    const colloquium::Question& asked = colloquium::questionBank().at(question - 1);
    uncheckAnswers();
    Progress.drawRotation(asked.rotationCount);
    placeAnswers();
    showQuestionTexts(asked);
    focusTopAnswer();
}

void TKollokmBox::focusTopAnswer()
{
    // The keyboard stays with the answers from question to question, on the
    // top line whichever answer the rotation put there, so the key that
    // answered one question never reaches the exit button.
    QRadioButton* top = answerButton(1);
    for (int button = 2; button <= colloquium::kAnswerCount; ++button)
        if (answerButton(button)->y() < top->y())
            top = answerButton(button);
    top->setFocus(Qt::TabFocusReason);
    // The styles draw the focus only in a window whose focus the keyboard
    // moved; here it is where Space answers from the start, so it shows.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TKollokmBox::uncheckAnswers()
{
    // The checked button of an exclusive choice cannot be unchecked while the
    // choice is exclusive.
    for (int button = 1; button <= colloquium::kAnswerCount; ++button) {
        QRadioButton* answer = answerButton(button);
        answer->setAutoExclusive(false);
        answer->setChecked(false);
        answer->setAutoExclusive(true);
    }
}

void TKollokmBox::placeAnswers()
{
    for (int button = 1; button <= colloquium::kAnswerCount; ++button) {
        QRadioButton* answer = answerButton(button);
        answer->move(answer->x(), Progress.answerTop(button));
    }
}

void TKollokmBox::showQuestionTexts(const colloquium::Question& question)
{
    const std::array<QLabel*, colloquium::kQuestionLineCount> lines = {Label1, Label2, Label3, Label4};
    for (int line = 0; line < colloquium::kQuestionLineCount; ++line)
        if (question.lines.at(line))
            setLabelText(lines.at(line), *question.lines.at(line));
    for (int button = 1; button <= colloquium::kAnswerCount; ++button)
        answerButton(button)->setText(question.answers.at(button - 1));
}

void TKollokmBox::answered(int button)
{
    Progress.recordAnswer(button == 1);
    using Step = void (TKollokmBox::*)(QObject*);
    static constexpr std::array<Step, colloquium::kQuestionCount> next = {
        &TKollokmBox::Question2, &TKollokmBox::Question3, &TKollokmBox::Question4, &TKollokmBox::Question5,
        &TKollokmBox::Result};
    if (Progress.AnsweredCount >= 1 && Progress.AnsweredCount <= next.size())
        (this->*next.at(Progress.AnsweredCount - 1))(this);
}

void TKollokmBox::showVerdict(const QString& text)
{
    setLabelText(Label6, text);
    Label6->move(kVerdictLeft, Label6->y());
    Label6->show();
}

void TKollokmBox::showReadingList()
{
    for (int question = 1; question <= colloquium::kQuestionCount; ++question) {
        QLabel* line = readingListLabel(question);
        setLabelText(line, Progress.ReferenceLines.at(question - 1));
        line->move(line->x(), Progress.readingLineTop(question));
        line->show();
    }
}
