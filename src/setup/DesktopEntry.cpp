/*
 * Builds the text of a desktop entry in two layers: program and arguments are first quoted for the
 * Exec key, then the joined line is escaped like the other variable values. DesktopEntryText puts
 * the keys together and leaves out Comment and Path when they are empty.
 */
#include "DesktopEntry.h"

QString EscapeDesktopString(const QString& value)
{
    // Bounds of the text between the outer blanks. In a value of blanks alone firstText ends at
    // the size, so all of them become \s.
    qsizetype firstText = 0;
    while (firstText < value.size() && value.at(firstText) == u' ')
        ++firstText;
    qsizetype lastText = value.size() - 1;
    while (lastText >= firstText && value.at(lastText) == u' ')
        --lastText;

    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u' ' && (i < firstText || i > lastText))
            out += QLatin1String("\\s"); // a reader drops blanks around the value
        else if (c.category() == QChar::Other_Control)
            out += u' ';
        else
            out += c;
    }
    return out;
}

namespace {
// A lone % would start a field code in Exec, hence the doubling: 50%$ becomes "50%%\$".
QString quoted(const QString& arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}
} // namespace

QString DesktopExecValue(const QString& program, const QStringList& arguments)
{
    QStringList parts{quoted(program)};
    for (const QString& a : arguments)
        parts << quoted(a);
    // Quoting has to come first, since a reader undoes the string escapes before the quotes. One
    // backslash in an argument thus ends up as four.
    return EscapeDesktopString(parts.join(u' '));
}

QString DesktopEntryText(const QString& name, const QString& comment, const QString& program,
                         const QStringList& arguments, const QString& workingFolder)
{
    QString t = QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n");
    t += QStringLiteral("Name=") + EscapeDesktopString(name) + u'\n';
    if (!comment.isEmpty())
        t += QStringLiteral("Comment=") + EscapeDesktopString(comment) + u'\n';
    // Already escaped by DesktopExecValue; a second pass would double its backslashes again.
    t += QStringLiteral("Exec=") + DesktopExecValue(program, arguments) + u'\n';
    if (!workingFolder.isEmpty())
        t += QStringLiteral("Path=") + EscapeDesktopString(workingFolder) + u'\n';
    t += QStringLiteral("Terminal=false\n");
    return t;
}
