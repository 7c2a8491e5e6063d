/*
 * Stands in for real message boxes: each call is stored in order, and both kinds of question share
 * one answer queue that a test fills beforehand.
 */
#pragma once

#include "Prompts.h"

#include <QStringList>

#include <deque>

// Prompts for tests: records every box and answers questions from a queue (OK when empty).
class FakePrompts final : public Prompts
{
public:
    struct Box {
        QString caption;
        QString text;
        // False for notices, which take nothing from the answer queue.
        bool isQuestion;
        Icon icon;
    };
    void notice(const QString& caption, const QString& text, Icon icon = Icon::Question) override
    {
        boxes.push_back({caption, text, false, icon});
    }
    bool question(const QString& caption, const QString& text) override
    {
        return answer({caption, text, true, Icon::Question});
    }
    bool questionYesNo(const QString& caption, const QString& text, Icon icon = Icon::Question) override
    {
        return answer({caption, text, true, icon});
    }
    bool answer(const Box& box)
    {
        boxes.push_back(box);
        // With no answer queued, a Yes/No question also gets true, meaning Yes. With false and
        // true queued, the first question gets false, the second true and a third true again.
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Box& b : boxes)
            t << b.text;
        return t;
    }
    std::vector<Box> boxes;
    std::deque<bool> answers;
};
