#include "TerminalKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

TerminalKeyFilter::TerminalKeyFilter(QLineEdit* edit, Rule rule) : QObject(edit), m_edit(edit), m_rule(std::move(rule))
{
    edit->installEventFilter(this);
}

bool TerminalKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QChar typed;
    if (key->key() == Qt::Key_Backspace)
        typed = QChar(8);
    else if (key->text().size() == 1 && key->text().at(0).isPrint())
        typed = key->text().at(0);
    else
        return false;
    // A typed key replaces the selection, so the key lands where the selection starts.
    const int caret = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
    const std::optional<QChar> result = m_rule(typed, caret);
    if (!result)
        return true;
    if (*result == typed)
        return false;
    if (m_edit->isReadOnly())
        return true;
    if (*result == QChar(8))
        m_edit->backspace();
    else
        m_edit->insert(QString(*result));
    return true;
}
