/*
 * Owns one file descriptor, with -1 for none, and closes it on destruction or replacement; moving
 * hands it over, so only one handle closes it.
 */
#pragma once

#include <unistd.h>

// An open file descriptor, closed with its owner.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : m_fd(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }

    // The caller must close the returned descriptor from now on.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Do not pass the descriptor already held: it would be closed and then kept.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};
