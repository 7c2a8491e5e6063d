#pragma once

#include <QChar>
#include <QObject>

#include <functional>
#include <optional>

class QLineEdit;

// Filters the keys typed into a line edit: the rule gets the character (Backspace as QChar(8))
// and the caret position and returns the character to use, or nothing to drop the key. Keys
// without a character (arrows, Delete, Tab) pass untouched.
class TerminalKeyFilter : public QObject
{
public:
    using Rule = std::function<std::optional<QChar>(QChar key, int caret)>;
    TerminalKeyFilter(QLineEdit* edit, Rule rule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    Rule m_rule;
};
