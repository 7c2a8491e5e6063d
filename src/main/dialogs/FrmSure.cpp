/*
 * Puts a question with four possible answers and remembers the button pressed. Each button stores
 * its answer and accepts the dialog, so the dialog's result does not tell them apart; answer()
 * does.
 */
#include "FrmSure.h"

#include "FormText.h"
#include "LanguageFile.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

// The language file is kept by reference and read at each show, so it must outlive the dialog; the
// fonts are copied.
FrmSure::FrmSure(const LanguageFile& language, const TFontSet& font, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_language(language), m_font(font)
{
    setObjectName(QStringLiteral("FrmSure"));
    setFixedSize(440, 136);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(60, 10, 368, 76);
    Label1->setWordWrap(true);
    // Names and departments are shown as they are, "&" included.
    Label1->setTextFormat(Qt::PlainText);

    const auto button = [this](QPushButton*& b, const char* name, const char* caption, int x, Answer answer) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 96, 95, 28);
        // Without auto-default buttons QDialog has no default one, so Enter has no preselected
        // answer to trigger.
        b->setAutoDefault(false);
        // The answer is captured by value, as the helper's parameters are gone by the time of the
        // click.
        connect(b, &QPushButton::clicked, this, [this, answer] { choose(answer); });
    };
    button(Button1, "Button1", "是", 16, Yes);
    button(Button2, "Button2", "否", 121, No);
    button(Button3, "Button3", "全是", 226, YesToAll);
    button(Button4, "Button4", "全否", 331, NoToAll);
}

void FrmSure::setQuestion(const QString& question)
{
    // The label gets it once the language texts are applied: the question is no text of the
    // dialog's own that a language file could replace.
    m_question = question;
    // Before the show, storing the question is enough because FormShow sets the label; an open
    // dialog gets no further show event and needs it now.
    if (isVisible())
        Label1->setText(question);
}

void FrmSure::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void FrmSure::FormShow()
{
    ApplyLanguage(this, m_language, m_font);
    Label1->setText(m_question);
}

void FrmSure::choose(Answer answer)
{
    m_answer = answer;
    accept();
}
