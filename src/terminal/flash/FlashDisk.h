#pragma once

#include "FileHandle.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>

// A folder of the disk's root named by a terminal's ID: the terminal's transfer files lie there.
struct DeviceFolder {
    QString name;              // as on the disk ("00123")
    std::uint64_t terminalId;  // its value (123)
};

// The root folder of a flash disk as the transfers see it. Nothing on the disk is trusted:
// links are never followed, only real folders and regular files are taken, and file names are
// matched without regard to case (terminals write "BAK.KQ").
class FlashDisk
{
public:
    static constexpr std::uint32_t AttrReadOnly = 0x01; // FAT attribute bits
    static constexpr std::uint32_t AttrHidden = 0x02;
    static constexpr std::uint32_t AttrSystem = 0x04;

    // The FAT attribute byte of an open folder; nothing on a file system without them.
    using AttributeReader = std::function<std::optional<std::uint32_t>(int fd)>;
    static std::optional<std::uint32_t> fatAttributes(int fd);

    explicit FlashDisk(QString root, AttributeReader attributes = fatAttributes);

    QString root() const { return m_root; }
    // The path of a file of a folder ("" for the root).
    QString path(const QString& folder, const QString& name) const;

    // The device folders of the root, by terminal ID (then name): real folders, not links,
    // named by 1 to 10 digits, without the hidden, system or read-only attribute.
    QVector<DeviceFolder> deviceFolders() const;

    struct File {
        FileHandle handle;
        QString path; // with the name as the disk spells it
    };
    // Opens a transfer file of a folder ("" for the root) for reading: the entry whose name is
    // `name` in any letter case (that spelling first), a regular file reached without a link.
    std::optional<File> openFile(const QString& folder, const QString& name) const;

    // The root, or one of its device folders, opened as a folder; not open when it cannot be.
    FileHandle openFolder(const QString& folder) const;

private:
    QString m_root;
    AttributeReader m_attributes;
};
