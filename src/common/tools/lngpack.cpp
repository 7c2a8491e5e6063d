// Merges UTF-8 INI fragments into one language file, written as UTF-16 LE with a byte-order
// mark. Keys of a section spread over several fragments end up in one section; a key given
// twice keeps its first value.
//   lngpack <output.lng> <fragment.ini>...
#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: lngpack <output.lng> <fragment.ini>...\n";
        return 2;
    }
    IniFile out;
    out.setEncoding(IniFile::Encoding::Utf16Le);
    for (int i = 2; i < args.size(); ++i) {
        const IniFile part = IniFile::load(args[i]);
        if (!part.exists()) {
            QTextStream(stderr) << "lngpack: cannot read " << args[i] << "\n";
            return 1;
        }
        for (const QString& section : part.sections()) {
            for (const QString& key : part.keys(section)) {
                if (!out.value(section, key).has_value()) {
                    // Quoted again where the reader would otherwise lose something: blanks or a
                    // tab at either end, or quotes of its own around the value.
                    QString value = part.value(section, key, QString());
                    const bool quoted = value.size() >= 2
                                        && ((value.front() == u'"' && value.back() == u'"')
                                            || (value.front() == u'\'' && value.back() == u'\''));
                    if (value != value.trimmed() || quoted)
                        value = u'"' + value + u'"';
                    out.setValue(section, key, value);
                }
            }
        }
    }
    if (!out.save(args[1])) {
        QTextStream(stderr) << "lngpack: cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
