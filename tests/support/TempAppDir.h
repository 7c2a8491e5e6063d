#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away program folder for one test: AppDir-style path ending in "/".
class TempAppDir
{
public:
    TempAppDir();
    bool isValid() const { return m_dir.isValid(); }
    // The folder, ending in "/".
    QString path() const;
    // A file inside the folder.
    QString file(const QString& name) const;
    // Writes raw bytes to a file inside the folder (creating sub-folders).
    bool write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Copies the program folder's shipped files (language files, blank database) in.
    void copyShipped(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
