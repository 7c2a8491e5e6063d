/*
 * Turns scanner features and 338-byte terminal templates into template files and back. Both
 * writers reduce their input to two data blocks, have them framed, and finish in the same atomic
 * write. Both readers start from the same bounded read and leave the judgement of the bytes to a
 * parser. No state is kept between calls, so the file name alone decides what is read or replaced.
 */
#include "TemplateFile.h"

#include "ScannerLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using fpengine::TemplateFrames::Data;
namespace Frames = fpengine::TemplateFrames;

QString TemplateFile::path(const QString& appDir, const QString& employeeId, int finger)
{
    // The folder is joined as it stands, so appDir must end with a separator. Finger 1 of employee
    // 7 gives "Template/7_0.vtp".
    return appDir + QStringLiteral("Template/") + employeeId + QLatin1Char('_') + QString::number(finger - 1)
           + QStringLiteral(".vtp");
}

QString TemplateFile::ownerOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // The six characters are "_", one digit and ".vtp", so this undoes path() only while finger -
    // 1 has a single digit (fingers 1 to 10). "12_3.vtp" has eight characters and gives "12"; a
    // name of six or fewer gives an empty owner.
    return name.size() > 6 ? name.left(name.size() - 6) : QString();
}

QByteArray TemplateFile::build(const Data& first, const Data& second)
{
    const std::vector<std::uint8_t> bytes = Frames::build(first, second);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray TemplateFile::readBounded(const QString& fileName, bool* opened)
{
    QFile file(fileName);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (opened)
        *opened = ok;
    // An empty result also stands for an empty file; only *opened tells the two apart.
    if (!ok)
        return {};
    // One byte more than the largest well-formed file, so a longer one shows as too long.
    return file.read(qint64(Frames::kMaxFileSize) + 1);
}

bool TemplateFile::writeBytes(const QString& fileName, const QByteArray& bytes)
{
    // The result is not needed: if the folder cannot be made, the open below fails.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The bytes sit in a temporary file until here; commit() puts it in place of the target, so an
    // earlier template survives any failure before this.
    return file.commit();
}

bool TemplateFile::writeFeature(const QString& fileName, const fpengine::ScannerFeature& feature)
{
    Data data{};
    // Only the stored part is copied; the search keys behind it are left out because they can be
    // rebuilt from it.
    std::copy_n(feature.bytes.begin(), data.size(), data.begin());
    return writeBytes(fileName, build(data, data));
}

bool TemplateFile::readFeature(const QString& fileName, fpengine::ScannerFeature& first,
                               fpengine::ScannerFeature& second, bool* malformed)
{
    bool opened = false;
    const QByteArray bytes = readBounded(fileName, &opened);
    const bool ok = opened
                    && fpengine::VmrUnpackFeature(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  std::size_t(bytes.size()), first, second)
                           == fpengine::ScannerOk;
    // A file that could not be opened is not reported as malformed. LoadTemplateLibrary deletes
    // malformed files, so a merely locked one must not be counted among them.
    if (malformed)
        *malformed = opened && !ok;
    return ok;
}

bool TemplateFile::writeTemplate(const QString& fileName, const QByteArray& terminalTemplate)
{
    // The copies below take both halves without looking at the length, so the exact size must be
    // settled first.
    if (terminalTemplate.size() != kTerminalTemplateSize)
        return false;
    Data first{}, second{};
    std::copy_n(terminalTemplate.constData(), first.size(), reinterpret_cast<char*>(first.data()));
    std::copy_n(terminalTemplate.constData() + first.size(), second.size(), reinterpret_cast<char*>(second.data()));
    return writeBytes(fileName, build(first, second));
}

bool TemplateFile::readTemplate(const QString& fileName, QByteArray& terminalTemplate)
{
    const QByteArray bytes = readBounded(fileName);
    Data first{}, second{};
    if (!Frames::parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), first, second))
        return false;
    // Assigned only after a successful parse, so the caller's value is unchanged on failure.
    terminalTemplate = QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size()))
                       + QByteArray(reinterpret_cast<const char*>(second.data()), qsizetype(second.size()));
    return true;
}
