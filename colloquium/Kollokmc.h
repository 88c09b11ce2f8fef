#pragma once

#include "ColloquiumProgress.h"
#include "ui_Kollokmc.h"

#include "toolkit/Form.h"

// The colloquium: five questions with four answers each, one click per
// answer, then the verdict with the sections to study. Every showing starts
// over from question 1.
class TKollokmBox : public toolkit::TForm, public Ui::TKollokmBox {
    Q_OBJECT

public:
    explicit TKollokmBox(QWidget* parent = nullptr);

    // The activation handler: resets the colloquium and asks question 1.
    void Question1(QObject* Sender);
    void Question2(QObject* Sender);
    void Question3(QObject* Sender);
    void Question4(QObject* Sender);
    void Question5(QObject* Sender);
    void RadioButton1Click(QObject* Sender);
    void RadioButton2Click(QObject* Sender);
    void RadioButton3Click(QObject* Sender);
    void RadioButton4Click(QObject* Sender);
    void Result(QObject* Sender);

    colloquium::ColloquiumProgress Progress;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape does nothing here, and Enter on an answer gives that answer:
    // only the exit button and the close box end a colloquium, so a stray key
    // never loses the answers given so far.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRadioButton* answerButton(int button) const;
    QLabel* readingListLabel(int question) const;
    void ask(int question);
    void uncheckAnswers();
    void placeAnswers();
    void showQuestionTexts(const colloquium::Question& question);
    void focusTopAnswer();
    void answered(int button);
    void showVerdict(const QString& text);
    void showReadingList();
};

extern TKollokmBox* KollokmBox;
