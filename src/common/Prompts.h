#pragma once

#include <QString>

// Message boxes as the program uses them, behind an interface so tests answer them without a
// modal window. Notices have an OK button; questions OK and Cancel (Cancel aborts).
class Prompts
{
public:
    enum class Icon { Question, Stop, Information, Warning };
    virtual ~Prompts() = default;
    virtual void notice(const QString& caption, const QString& text, Icon icon = Icon::Question) = 0;
    // True for OK.
    virtual bool question(const QString& caption, const QString& text) = 0;
    // A question with Yes and No, No the default (the installer's); true for Yes.
    virtual bool questionYesNo(const QString& caption, const QString& text, Icon icon = Icon::Question)
    {
        return question(caption, text);
    }
};
