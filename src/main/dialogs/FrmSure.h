#pragma once

#include "AppSettings.h"

#include <QDialog>

class LanguageFile;
class QLabel;
class QPushButton;

// The four-way question of the employee import about an employee whose stored name or
// department differs from the sheet: yes, no, yes to all, no to all.
class FrmSure : public QDialog
{
    Q_OBJECT
public:
    // The answers, as the buttons give them.
    enum Answer { Yes = 1, No = 2, YesToAll = 3, NoToAll = 4 };

    FrmSure(const LanguageFile& language, const TFontSet& font, QWidget* parent = nullptr);

    // The question; it stays in the label after the language texts are applied.
    void setQuestion(const QString& question);
    // The button pressed; No when the dialog was closed any other way.
    Answer answer() const { return m_answer; }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void choose(Answer answer);

    const LanguageFile& m_language;
    TFontSet m_font;
    QString m_question;
    Answer m_answer = No;
};
