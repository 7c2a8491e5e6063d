/*
 * Converts a pair of 169-byte data blocks to and from the escaped two-frame file image. build()
 * writes the frames one after the other through putFrame, and parse() walks the bytes with a
 * single Reader whose position carries over from the first frame to the second. Both directions
 * compute checksum() over unescaped bytes, so escaping does not affect the sum.
 */
#include "TemplateFrames.h"

namespace fpengine::TemplateFrames {

namespace {

// Data byte C0 becomes DB DC and DB becomes DB DD, so inside the escaped part a bare C0 can only
// mean the end of the frame.
void putEscaped(std::vector<std::uint8_t>& out, std::uint8_t b)
{
    if (b == kDelimiter) {
        out.push_back(kEscape);
        out.push_back(0xDC);
    } else if (b == kEscape) {
        out.push_back(kEscape);
        out.push_back(0xDD);
    } else {
        out.push_back(b);
    }
}

void putFrame(std::vector<std::uint8_t>& out, std::uint8_t type, const Data& data)
{
    out.push_back(kDelimiter);
    // Type, zeros and length go out raw: 2, 8, 0 and A9 differ from C0 and DB, so the reader can
    // compare them without unescaping.
    out.push_back(type);
    for (int i = 0; i < 5; ++i)
        out.push_back(0);
    out.push_back(std::uint8_t(kDataSize));
    for (std::uint8_t b : data)
        putEscaped(out, b);
    const std::uint16_t sum = checksum(type, data);
    putEscaped(out, std::uint8_t(sum >> 8));
    putEscaped(out, std::uint8_t(sum & 0xFF));
    out.push_back(kDelimiter);
}

struct Reader
{
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t pos = 0;

    bool raw(std::uint8_t& b)
    {
        if (pos >= size)
            return false;
        b = bytes[pos++];
        return true;
    }
    // A byte that may be escaped; a bare delimiter or a broken escape is malformed.
    bool escaped(std::uint8_t& b)
    {
        if (!raw(b) || b == kDelimiter)
            return false;
        if (b != kEscape)
            return true;
        std::uint8_t code = 0;
        if (!raw(code))
            return false;
        if (code == 0xDC)
            b = kDelimiter;
        else if (code == 0xDD)
            b = kEscape;
        else
            return false;
        return true;
    }
    bool frame(std::uint8_t type, Data& data)
    {
        std::uint8_t b = 0;
        if (!raw(b) || b != kDelimiter || !raw(b) || b != type)
            return false;
        for (int i = 0; i < 5; ++i)
            if (!raw(b) || b != 0)
                return false;
        if (!raw(b) || b != kDataSize)
            return false;
        for (std::uint8_t& d : data)
            if (!escaped(d))
                return false;
        std::uint8_t hi = 0, lo = 0;
        if (!escaped(hi) || !escaped(lo))
            return false;
        if (((std::uint16_t(hi) << 8) | lo) != checksum(type, data))
            return false;
        return raw(b) && b == kDelimiter;
    }
};

} // namespace

std::uint16_t checksum(std::uint8_t type, const Data& data)
{
    // With type 8 and all data bytes FF the sum is 8 + 169 + 169 * 255 = 43272, so it does not
    // wrap in 16 bits.
    std::uint16_t sum = std::uint16_t(type + kDataSize);
    for (std::uint8_t b : data)
        sum = std::uint16_t(sum + b);
    return sum;
}

std::vector<std::uint8_t> build(const Data& first, const Data& second)
{
    std::vector<std::uint8_t> out;
    out.reserve(kMaxFileSize);
    putFrame(out, kFirstType, first);
    putFrame(out, kSecondType, second);
    return out;
}

bool parse(const std::uint8_t* bytes, std::size_t size, Data& first, Data& second)
{
    if (!bytes || size < kMinFileSize || size > kMaxFileSize)
        return false;
    Reader r{bytes, size};
    // The order matters because both calls advance the same position; the last test rejects
    // trailing bytes. On false, first and second may already be partly overwritten.
    return r.frame(kFirstType, first) && r.frame(kSecondType, second) && r.pos == size;
}

} // namespace fpengine::TemplateFrames
