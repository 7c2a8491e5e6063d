#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop around the program: opening addresses and files in the user's default programs and
// starting other programs, behind an interface so tests see what would have been opened.
class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program by absolute path, without a shell and without waiting.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
};

class SystemDesktop final : public Desktop
{
public:
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
};

class FakeDesktop final : public Desktop
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments = {}) override
    {
        started << program;
        lastArguments = arguments;
        return startResult;
    }
    QList<QUrl> opened;
    QStringList started;
    QStringList lastArguments;
    bool startResult = true;
};
