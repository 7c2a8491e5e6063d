/*
 * Reads and writes transfer files: a big-endian record count followed by records of one size. The
 * reader needs a successful start() before next(), and both draw on the buffer that fill() keeps
 * supplied. The writer goes through create(), append(), finish() and commit(), working under a
 * scratch name until the last step. Its first error sticks and makes the later steps fail too.
 */
#include "TransferFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kBlockSize = 64 * 1024;

} // namespace

// ---- reading ----

TransferFileReader::TransferFileReader(int fd, int recordSize) : m_fd(fd), m_recordSize(recordSize) {}

// Makes at least "wanted" unread bytes lie in one piece between m_begin and m_end; false when the
// file ends before that.
bool TransferFileReader::fill(int wanted)
{
    if (m_end - m_begin >= wanted)
        return true;
    if (m_buffer.size() < wanted + kBlockSize)
        m_buffer.resize(wanted + kBlockSize);
    // The unread rest moves to the front, so a record split between two reads becomes whole. This
    // overwrites what an earlier next() pointed to.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, std::size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    while (m_end < wanted) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, std::size_t(m_buffer.size() - m_end));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // the end of the file, or an error reading it
        m_end += int(n);
    }
    return true;
}

bool TransferFileReader::start()
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || st.st_size < TransferFile::CountSize
        || (st.st_size - TransferFile::CountSize) % m_recordSize != 0)
        return false;
    if (!fill(TransferFile::CountSize))
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(m_buffer.constData() + m_begin);
    // Bytes 00 01 2C give 300. The number is not compared with the file size; a count too high
    // shows when next() returns null.
    m_count = p[0] << 16 | p[1] << 8 | p[2];
    m_begin += TransferFile::CountSize;
    return true;
}

// The pointer leads into the buffer and holds only until the following call.
const char* TransferFileReader::next()
{
    if (!fill(m_recordSize))
        return nullptr;
    const char* record = m_buffer.constData() + m_begin;
    m_begin += m_recordSize;
    return record;
}

// ---- writing ----

TransferFileWriter::~TransferFileWriter()
{
    discard();
}

// Keeps the first error, since later ones mostly follow from it; 0 becomes EIO, so a failed writer
// has an error to show.
bool TransferFileWriter::fail(int error)
{
    if (!m_error)
        m_error = error ? error : EIO;
    return false;
}

bool TransferFileWriter::create(int folderFd, const QString& finalName)
{
    m_folderFd = folderFd;
    m_finalName = QFile::encodeName(finalName);
    // O_EXCL refuses a name already taken, so no existing file is overwritten; another random
    // suffix is then tried, up to 16 in all.
    for (int attempt = 0; attempt < 16 && !m_file; ++attempt) {
        const QByteArray name = m_finalName + '.'
                                + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
        const int fd = ::openat(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_file.reset(fd);
            m_scratchName = name;
        } else if (errno != EEXIST) {
            return fail(errno);
        }
    }
    if (!m_file)
        return fail(EEXIST);
    m_buffer.reserve(kBlockSize + 4096);
    // Zeros hold the place of the count, which is known only in finish().
    return append(QByteArray(TransferFile::CountSize, '\0'));
}

bool TransferFileWriter::writeAll(const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        // Writing at a given offset lets finish() go back to the header; a partial write continues
        // where it stopped.
        const ssize_t n = ::pwrite(m_file.fd(), data, std::size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Data is written once 64 KB have gathered, so a full disk may show only in a later append() or in
// finish().
bool TransferFileWriter::append(const char* data, int size)
{
    if (m_error || !m_file)
        return fail(m_error);
    m_buffer.append(data, size);
    if (m_buffer.size() < kBlockSize)
        return true;
    if (!writeAll(m_buffer.constData(), m_buffer.size(), m_written))
        return false;
    m_written += off_t(m_buffer.size());
    m_buffer.clear();
    return true;
}

bool TransferFileWriter::finish(int count)
{
    if (m_error || !m_file)
        return fail(m_error);
    if (!writeAll(m_buffer.constData(), m_buffer.size(), m_written))
        return false;
    m_written += off_t(m_buffer.size());
    m_buffer.clear();
    const char header[TransferFile::CountSize] = {char((count >> 16) & 0xFF), char((count >> 8) & 0xFF),
                                                  char(count & 0xFF)};
    // The count goes in after the last record, and the flush follows both.
    if (!writeAll(header, sizeof header, 0))
        return false;
    if (::fsync(m_file.fd()) != 0)
        return fail(errno);
    m_file.reset();
    return true;
}

bool TransferFileWriter::commit()
{
    // A file still open has not been through finish() and is refused.
    if (m_error || m_scratchName.isEmpty() || m_file)
        return fail(m_error);
    if (::renameat(m_folderFd, m_scratchName.constData(), m_folderFd, m_finalName.constData()) != 0)
        return fail(errno);
    m_scratchName.clear();
    return true;
}

// Can be called repeatedly: after commit() the scratch name is empty and nothing is removed. The
// folder's descriptor must still be open.
void TransferFileWriter::discard()
{
    m_file.reset();
    if (!m_scratchName.isEmpty() && m_folderFd >= 0)
        ::unlinkat(m_folderFd, m_scratchName.constData(), 0);
    m_scratchName.clear();
}
