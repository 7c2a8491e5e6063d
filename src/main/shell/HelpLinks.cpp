#include "HelpLinks.h"

#include "Desktop.h"
#include "PageContext.h"

#include <QFileInfo>
#include <QUrl>

namespace {

const QString kHelpUrl = QStringLiteral("https://www.chronex.example/support/");

} // namespace

QString HelpLinks::helpFolder() const
{
    const bool chinese = m_ctx.texts().language().toUpper() == QLatin1String("CHINESE");
    return m_ctx.appDir() + (chinese ? QStringLiteral("Chronex_CN") : QStringLiteral("Chronex_EN"));
}

QString HelpLinks::helpTopic(int context)
{
    static const char* const topics[] = {"new_topic.htm",   "new_topic3.htm",  "new_topic8.htm",
                                         "new_topic22.htm", "new_topic18.htm", "new_topic14.htm"};
    if (context < 0 || context >= int(std::size(topics)))
        return QString();
    return QLatin1String(topics[context]);
}

void HelpLinks::ShowHelpTopic(const QString& topic)
{
    const QString folder = helpFolder();
    if (topic.isEmpty() || !QFileInfo(folder).isDir() || !m_ctx.desktop())
        return;
    m_ctx.desktop()->openUrl(QUrl::fromLocalFile(folder + u'/' + topic));
}

bool HelpLinks::HandleHelpCommand(int /*command*/, int data)
{
    ShowHelpTopic(helpTopic(data));
    return true;
}

void HelpLinks::L_HelpClick()
{
    const QUrl url(m_ctx.texts().text(QStringLiteral("Resource"), QStringLiteral("HelpURL"), kHelpUrl).trimmed(),
                   QUrl::StrictMode);
    // The address comes from a language file: only web pages are opened, never files or
    // other schemes.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (Desktop* desktop = m_ctx.desktop())
        desktop->openUrl(url);
}

void HelpLinks::L_NewClick()
{
    // The updater closes this program itself: start it and do not wait.
    if (Desktop* desktop = m_ctx.desktop())
        desktop->startProgram(m_ctx.appDir() + QStringLiteral("Update"));
}
