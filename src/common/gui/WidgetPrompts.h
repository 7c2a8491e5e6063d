/*
 * Declares the prompts that open real message boxes over a parent widget, which can be exchanged
 * between calls.
 */
#pragma once

#include "Prompts.h"

class QWidget;

// Message boxes on screen.
class WidgetPrompts final : public Prompts
{
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void notice(const QString& caption, const QString& text, Icon icon = Icon::Question) override;
    bool question(const QString& caption, const QString& text) override;
    bool questionYesNo(const QString& caption, const QString& text, Icon icon = Icon::Question) override;

private:
    // Not owned; may be null, and otherwise must still exist whenever a box is opened.
    QWidget* m_parent;
};
