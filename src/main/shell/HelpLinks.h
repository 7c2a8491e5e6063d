#pragma once

#include <QString>

class PageContext;

// Help and the two links of the bottom line: F1 opens the help page of the page shown, "Online
// Help" the web page the language names, "Check for new version" starts the updater.
class HelpLinks
{
public:
    explicit HelpLinks(PageContext& context) : m_ctx(context) {}

    // The folder of HTML pages beside the program for the current language.
    QString helpFolder() const;
    // The page of one help context (the page number); empty for any other context.
    static QString helpTopic(int context);
    // Opens a help page; without the help folder nothing happens, without a message.
    void ShowHelpTopic(const QString& topic);
    // The help handler of F1; every request counts as handled.
    bool HandleHelpCommand(int command, int data);

    void L_HelpClick();
    void L_NewClick();

private:
    PageContext& m_ctx;
};
