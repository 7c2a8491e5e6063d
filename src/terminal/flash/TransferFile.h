#pragma once

#include "FileHandle.h"

#include <QByteArray>
#include <QString>

// The framing of every flash-disk transfer file: a record count of 3 bytes big-endian, then
// records of one fixed size.
namespace TransferFile {

constexpr int CountSize = 3;
constexpr int MaxCount = 0xFFFFFF;

constexpr const char* RecordsName = "bak.kq";
constexpr const char* UsersName = "bak.yg2";
constexpr const char* WideUsersName = "bak.yg5";
constexpr const char* TemplatesName = "bak.zw";

} // namespace TransferFile

// Reads the records of one open transfer file a block at a time, so a file of any size costs
// the same memory.
class TransferFileReader
{
public:
    TransferFileReader(int fd, int recordSize);

    // The size check (at least the count, then whole records) and the count; false when the
    // file does not pass it or cannot be read.
    bool start();
    int count() const { return m_count; }
    // The next record (recordSize bytes, valid until the next call); null when the file holds
    // no further whole record or cannot be read.
    const char* next();

private:
    bool fill(int wanted);

    int m_fd;
    int m_recordSize;
    int m_count = 0;
    QByteArray m_buffer;
    int m_begin = 0;
    int m_end = 0;
};

// Writes one transfer file under a scratch name beside its final one. Every write is checked;
// nothing takes the final name until commit().
class TransferFileWriter
{
public:
    TransferFileWriter() = default;
    ~TransferFileWriter();
    TransferFileWriter(const TransferFileWriter&) = delete;
    TransferFileWriter& operator=(const TransferFileWriter&) = delete;

    // Creates the scratch file in the open folder and writes a count of 0.
    bool create(int folderFd, const QString& finalName);
    bool append(const char* data, int size);
    bool append(const QByteArray& bytes) { return append(bytes.constData(), int(bytes.size())); }
    // Writes what is buffered, the record count into the first 3 bytes, and flushes the file
    // to the disk.
    bool finish(int count);
    // Renames the finished scratch file to the final name.
    bool commit();
    // Removes the scratch file (nothing after commit()).
    void discard();

    // The error of the first failure (errno).
    int error() const { return m_error; }

private:
    bool writeAll(const char* data, qsizetype size, off_t offset);
    bool fail(int error);

    int m_folderFd = -1;
    FileHandle m_file;
    QByteArray m_scratchName;
    QByteArray m_finalName;
    QByteArray m_buffer;
    off_t m_written = 0;
    int m_error = 0;
};
