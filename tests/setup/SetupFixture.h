#pragma once

// Installer media made by a test, and the fakes around the installer window: message boxes,
// a recording launcher, special folders and a mount list in temporary folders.
#include "Desktop.h"
#include "FakePrompts.h"
#include "FixedDrives.h"
#include "FrmSet1.h"
#include "SpecialFolders.h"
#include "TempAppDir.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class FakeSpecialFolders final : public SpecialFolders
{
public:
    QString desktop, programs;
    QString path(Id id) const override { return id == Desktop ? desktop : programs; }
};

class FakeDriveList final : public DriveList
{
public:
    QString home;
    QList<MountPoint> list;
    QString homeFolder() const override { return home; }
    QList<MountPoint> mounts() const override { return list; }
};

struct SetupFixture {
    TempAppDir media;  // the installer's folder
    TempAppDir user;   // home, a data disk, desktop and menu folders
    FakePrompts prompts;
    FakeDesktop launcher;
    FakeSpecialFolders folders;
    FakeDriveList drives;
    std::function<QString(QWidget*, const QString&)> chooseFolder;

    SetupFixture()
    {
        folders.desktop = user.path() + "Desktop";
        folders.programs = user.path() + "applications";
        QDir().mkpath(folders.desktop);
        drives.home = user.path() + "home";
        QDir().mkpath(drives.home);
        QDir().mkpath(dataDisk());
        drives.list = {MountPoint{"/", "ext4", "/dev/sda1", true, false},
                       MountPoint{dataDisk(), "ext4", "/dev/sdb1", true, false}};
    }

    QString dataDisk() const { return user.path() + "data"; }

    static QByteArray utf16le(const QString& text)
    {
        auto enc = QStringEncoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
    }

    void writeSetupIni(const QByteArray& application =
                           "StandardEdition=Chronex\r\nStandardFileName=Chronex\r\nStandardConfigName=Chronex.ini\r\n"
                           "StandardItemName=SYSCONTROL\r\nLanguage=English\r\n")
    {
        media.write("config/Setup.ini", "[Application]\r\nName=Fixture Setup\r\n" + application);
    }

    // The texts of one language; every text names its language, so a test sees which section spoke.
    static QString section(const QString& name, const QString& extra = QString())
    {
        QString s = QStringLiteral("[%1]\r\n").arg(name);
        const QStringList keys = {"FrmSet1.Caption=Title %1",  "MsgCaption1=Box %1",   "Msg1=Install %1?",
                                  "Msg2=Missing %1",           "Msg3=Copying %1",      "Msg5=Language %1: ",
                                  "Msg6=Folder %1: ",          "Msg7=Copy failed %1",  "Msg8=Full path %1",
                                  "LinkTile=Description %1",   "StartFilesName=Group %1", "SetFileName=Link %1",
                                  "sBtnNext.Caption=Next %1",  "sButton2.Caption=Install %1",
                                  "sCheckBox5.Caption=Start %1"};
        for (const QString& k : keys)
            s += k.arg(name) + "\r\n";
        if (!extra.contains("ButtonImage="))
            s += QStringLiteral("ButtonImage=%1.png\r\n").arg(name);
        return s + extra;
    }

    void writePicture(const QString& relative)
    {
        QImage image(75, 25, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QDir().mkpath(QFileInfo(media.file(relative)).absolutePath());
        image.save(media.file(relative), "PNG");
    }

    // Language.alp with one section per name, and the button picture of each.
    void writeLanguages(const QStringList& names)
    {
        QString text;
        for (const QString& n : names) {
            text += section(n);
            writePicture("config/" + n + ".png");
        }
        media.write("config/Language.alp", utf16le(text));
    }

    // ProgramFile/<edition>/: the program (without modes, as from a plain copy), its settings,
    // a blank database and a sub-folder.
    void writeEdition(const QString& edition = "Chronex", const QString& program = "Chronex")
    {
        const QString base = "ProgramFile/" + edition + "/";
        media.write(base + program, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(media.file(base + program), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        media.write(base + "Chronex.ini", "[SYSCONTROL]\r\nLanguage=English\r\nCompany=Fixture\r\n");
        media.write(base + "Chronex.db", "blank");
        media.write(base + "English.lng", "texts");
        media.write(base + "Chronex_EN/index.htm", "help");
    }

    void writeMedia(const QStringList& languages = {"English", QStringLiteral("中文"), "Deutsch"})
    {
        writeSetupIni();
        writeLanguages(languages);
        writeEdition();
    }

    SetupServices services()
    {
        SetupServices s;
        s.appDir = media.path();
        s.prompts = &prompts;
        s.desktop = &launcher;
        s.folders = &folders;
        s.drives = &drives;
        s.chooseFolder = chooseFolder;
        return s;
    }

    // The window after FormCreate and show, or null when the installer ended.
    std::unique_ptr<FrmSet1> open()
    {
        auto w = std::make_unique<FrmSet1>(services());
        if (!w->FormCreate())
            return nullptr;
        w->show();
        return w;
    }
};

template <typename T>
T* control(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline QToolButton* languageButton(QWidget* w, int n)
{
    return control<QToolButton>(w, QStringLiteral("sBtnG%1").arg(n).toLatin1().constData());
}

inline QStringList summaryLines(QWidget* w)
{
    return control<QPlainTextEdit>(w, "sMemo1")->toPlainText().split(u'\n');
}

// Runs the progress animation to the finish page.
inline void runProgress(FrmSet1& w)
{
    for (int i = 0; i < 10000 && control<QPushButton>(&w, "sButton3")->isHidden(); ++i)
        w.Timer1Timer();
}

// Language button n, the install folder, Install (answered by the prompts), the progress.
inline void installTo(FrmSet1& w, int language, const QString& folder)
{
    languageButton(&w, language)->click();
    control<QLineEdit>(&w, "sEdit1")->setText(folder);
    control<QPushButton>(&w, "sBtnNext")->click();
    control<QPushButton>(&w, "sButton2")->click();
    if (!control<QProgressBar>(&w, "sGauge1")->isHidden())
        runProgress(w);
}
