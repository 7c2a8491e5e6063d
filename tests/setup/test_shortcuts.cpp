// The installer's shortcuts: desktop entries in the desktop folder and in a program group of the
// menus, written so that any install path and any text still make one valid entry.
#include "DesktopEntry.h"
#include "Shortcuts.h"
#include "SpecialFolders.h"
#include "TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Writes desktop entries into temporary folders and reads them back with a parser of its own.
// readEntry splits the file into keys and undoes the string escapes; execArguments then undoes the
// quoting of the Exec value, so it must be given what readEntry returned, not the raw line.
// validate adds the verdict of an external tool. FolderFixture supplies the two folders and, while
// its fields are unset, returns empty paths, which must make the calls fail.
class FolderFixture final : public SpecialFolders
{
public:
    QString desktop, programs;
    QString path(Id id) const override { return id == Desktop ? desktop : programs; }
};

// The keys of an entry as a reader of the Desktop Entry Specification sees them.
QMap<QString, QString> readEntry(const QString& file)
{
    QFile f(file);
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Only the first equals sign separates; later ones belong to the value, as in
        // "Comment=a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'[') || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // A line break that reached the file unescaped could start a second Terminal line; the map
        // alone would hide that by overwriting the first.
        EXPECT_FALSE(keys.contains(key)) << "key given twice: " << key.toStdString();
        QString raw = line.mid(eq + 1);
        // Blanks after the equals sign do not belong to the value, so leading blanks of a text
        // survive only when written as \s.
        while (raw.startsWith(u' '))
            raw.remove(0, 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // One pass from left to right, so two backslashes followed by "s" give a backslash and
            // an "s", not a blank. A lone backslash at the end is kept.
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                const QChar n = raw[++i];
                value += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t')
                       : n == u'r' ? QChar(u'\r') : n;
            } else {
                value += raw[i];
            }
        }
        keys.insert(key, value);
    }
    return keys;
}

// The program and arguments of an Exec value (after the string escapes).
QStringList execArguments(const QString& exec)
{
    QStringList args;
    QString current;
    // "any" records that an argument has begun even if it has no characters yet: a pair of quotes
    // counts as an empty argument, while a run of blanks adds none.
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Tested before the quotes, so a doubled percent sign becomes one both inside and outside
        // them.
        if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            current += u'%';
            ++i;
            any = true;
        } else if (inQuotes && c == u'\\' && i + 1 < exec.size()) {
            // Inside quotes the next character is taken as it is, so \$ gives $ and \" does not
            // end the quotes. Outside, a backslash is an ordinary character.
            current += exec[++i];
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (c == u' ' && !inQuotes) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // No blank follows the last argument, so it is added here.
    if (any)
        args << current;
    return args;
}

// Returns an empty string for a valid entry and the reason otherwise, which the comparison with ""
// then prints. A missing tool is a failure too, not a skipped check.
std::string validate(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
    if (tool.isEmpty())
        return "desktop-file-validate is not installed (scripts/install-deps.sh --test)";
    QProcess p;
    p.start(tool, {file});
    if (!p.waitForFinished(10000))
        return "desktop-file-validate did not finish";
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // The word "error" in the output counts even when the exit code is 0; other remarks of the
    // tool pass.
    if (p.exitCode() != 0 || out.contains("error"))
        return (out.isEmpty() ? QString("exit code %1").arg(p.exitCode()) : out).toStdString();
    return {};
}

TEST(SetupShortcut, AnyInstallPathAndTextMakeOneValidEntryThatStartsTheProgram)
{
    TempAppDir dir;
    struct Case {
        QString folder;       // below the temporary folder
        QString description;
    };
    // The third folder gathers characters that are special in Exec: quotes, dollar, backtick,
    // percent and backslash. Its description and the fourth one carry line breaks followed by what
    // looks like a key.
    const Case cases[] = {
        {"plain", "Time and attendance"},
        {"with blanks/Chronex 2", "  leading and trailing  "},
        {"quote\"s and 'single' $HOME `cmd` 100% back\\slash", "a\nLine break=Exec=/bin/false"},
        {"中文 路径", QStringLiteral("考勤管理系统\r\nTerminal=true")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString programFolder = dir.path() + c.folder + "/";
        ASSERT_TRUE(QDir().mkpath(programFolder));
        const QString program = programFolder + "Chronex";
        const QString link = dir.path() + QString("entry%1.desktop").arg(++n);
        ASSERT_TRUE(CreateShortcut(program, {}, link, c.description));

        EXPECT_EQ(validate(link), "");
        const auto keys = readEntry(link);
        EXPECT_EQ(keys.value("Type"), "Application");
        EXPECT_EQ(keys.value("Name"), QString("entry%1").arg(n));
        EXPECT_EQ(keys.value("Comment"), c.description);
        EXPECT_EQ(keys.value("Path"), programFolder);
        EXPECT_EQ(keys.value("Terminal"), "false");
        // One argument equal to the whole path: blanks must not split it, and each special
        // character must come back once.
        EXPECT_EQ(execArguments(keys.value("Exec")), QStringList{program});
        // The six keys checked above and one more. In the third case an unescaped line break would
        // add a key "Line break" and make eight.
        EXPECT_EQ(keys.size(), 7) << "a text added a key";
    }
}

TEST(SetupShortcut, OnlyDesktopFilesAreWritten)
{
    TempAppDir dir;
    // The suffix is accepted in any case, but it has to be the end of the name:
    // "Chronex.desktop.bak" is refused below.
    EXPECT_TRUE(CreateShortcut("/opt/Chronex/Chronex", {}, dir.file("Upper.DESKTOP"), "d"));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Upper.DESKTOP")));
    for (const char* name : {"Chronex.lnk", "Chronex.txt", "Chronex", "Chronex.desktop.bak"}) {
        EXPECT_FALSE(CreateShortcut("/opt/Chronex/Chronex", {}, dir.file(name), "d")) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.file(name))) << name;
    }
}

TEST(SetupShortcut, DesktopAndProgramGroupFolders)
{
    TempAppDir dir;
    FolderFixture folders;
    folders.desktop = dir.path() + "Desktop";
    folders.programs = dir.path() + "share/applications"; // not there yet on a new account
    // Only the desktop folder is made here; the programs folder and its parent are left for
    // CreateProgramGroup to create.
    ASSERT_TRUE(QDir().mkpath(folders.desktop));

    EXPECT_TRUE(CreateProgramGroup(folders, "Chronex"));
    EXPECT_TRUE(CreateProgramGroup(folders, "Chronex")) << "an existing group is no error";
    EXPECT_TRUE(QFileInfo(folders.programs + "/Chronex").isDir());

    // No such file is created: a shortcut is written without the program being there.
    const QString program = dir.path() + "Chronex/Chronex";
    ASSERT_TRUE(CreateDesktopShortcut(folders, program, "Chronex.desktop", "Time and attendance"));
    ASSERT_TRUE(CreateProgramGroupShortcut(folders, "Chronex", program, "Chronex.desktop", "Time and attendance"));
    const QString onDesktop = folders.desktop + "/Chronex.desktop";
    const QString inGroup = folders.programs + "/Chronex/Chronex.desktop";
    EXPECT_EQ(validate(onDesktop), "");
    EXPECT_EQ(validate(inGroup), "");
    EXPECT_TRUE(QFileInfo(onDesktop).isExecutable()) << "file managers start desktop launchers only when executable";
    EXPECT_EQ(readEntry(inGroup).value("Path"), dir.path() + "Chronex/");

    // A group that could not be made leaves its shortcut unwritten, without a message.
    EXPECT_FALSE(CreateProgramGroupShortcut(folders, "Missing", program, "Chronex.desktop", "d"));
    // With both paths empty the calls must fail instead of writing to a path built from nothing.
    FolderFixture unknown;
    EXPECT_FALSE(CreateDesktopShortcut(unknown, program, "Chronex.desktop", "d"));
    EXPECT_FALSE(CreateProgramGroup(unknown, "Chronex"));
}

TEST(SetupShortcut, StringValueEscapes)
{
    // Blanks are escaped at the start and the end, not between words. A control character without
    // an escape of its own becomes a plain blank, and stays one even at the end: "bell " has no
    // \s, unlike "trailing ".
    const struct {
        QString value, escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"  two blanks", "\\s\\stwo blanks"},
        {"trailing ", "trailing\\s"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"back\\slash", "back\\\\slash"},
        {QString("bell") + QChar(7), "bell "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeDesktopString(c.value), c.escaped) << c.value.toStdString();
}

} // namespace
