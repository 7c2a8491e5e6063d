/*
 * Shows each prompt as a modal QMessageBox on the current parent and blocks until the user closes
 * it. Questions compare the button that closed the box with the accepting one, so every other way
 * out counts as a refusal.
 */
#include "WidgetPrompts.h"

#include <QMessageBox>

namespace {
QMessageBox::Icon toIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Stop:
        return QMessageBox::Critical;
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    // Leaves the switch for the shared return below, which also gives a value outside the enum an
    // icon.
    case Prompts::Icon::Question:
        break;
    }
    return QMessageBox::Question;
}
} // namespace

void WidgetPrompts::notice(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool WidgetPrompts::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    // Enter accepts here, while Escape or closing the window counts as Cancel and gives false.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

bool WidgetPrompts::questionYesNo(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // Enter and Escape both lead to No, so Yes takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
