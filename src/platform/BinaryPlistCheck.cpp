#include "platform/BinaryPlistCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace quillmoss {

namespace {

constexpr uint64_t headerSize = 8;
constexpr uint64_t trailerSize = 32;

struct Trailer {
    unsigned offsetSize = 0;
    unsigned referenceSize = 0;
    uint64_t objectCount = 0;
    uint64_t topObject = 0;
    uint64_t offsetTableOffset = 0;
};

// What the walk needs of one object: its references and the string or data bytes it carries.
struct Object {
    bool isContainer = false;
    bool isString = false;
    bool isDictionary = false;
    uint64_t referencesAt = 0;
    uint64_t referenceCount = 0;
    uint64_t payloadBytes = 0;
};

class Walker
{
public:
    Walker(const QByteArray &bytes, const BinaryPlistLimits &limits)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData()))
        , m_size(uint64_t(bytes.size()))
        , m_limits(limits)
    {}

    bool run()
    {
        if (!readTrailer() || !readOffsets())
            return false;
        return walk();
    }

private:
    uint64_t readBigEndian(uint64_t at, unsigned size) const
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | m_data[at + i];
        return value;
    }

    bool readTrailer()
    {
        if (m_size < headerSize + trailerSize + 2)
            return false;
        const uint64_t at = m_size - trailerSize;
        m_trailer.offsetSize = m_data[at + 6];
        m_trailer.referenceSize = m_data[at + 7];
        m_trailer.objectCount = readBigEndian(at + 8, 8);
        m_trailer.topObject = readBigEndian(at + 16, 8);
        m_trailer.offsetTableOffset = readBigEndian(at + 24, 8);
        const Trailer &t = m_trailer;
        if (t.offsetSize < 1 || t.offsetSize > 8 || t.referenceSize < 1 || t.referenceSize > 8)
            return false;
        if (t.objectCount < 1 || t.objectCount > uint64_t(m_limits.maxValues) || t.topObject >= t.objectCount)
            return false;
        // Objects lie between the header and the offset table, which ends where the trailer starts.
        const uint64_t tableEnd = m_size - trailerSize;
        return t.offsetTableOffset > headerSize && t.offsetTableOffset < tableEnd
               && t.objectCount <= (tableEnd - t.offsetTableOffset) / t.offsetSize;
    }

    bool readOffsets()
    {
        m_offsets.resize(m_trailer.objectCount);
        for (uint64_t i = 0; i < m_trailer.objectCount; ++i) {
            m_offsets[i] = readBigEndian(m_trailer.offsetTableOffset + i * m_trailer.offsetSize, m_trailer.offsetSize);
            if (m_offsets[i] < headerSize || m_offsets[i] >= m_trailer.offsetTableOffset)
                return false;
        }
        return true;
    }

    // The length that follows a marker: the low nibble, or an integer object after it when the
    // nibble is 0xF. Moves position past what it read.
    std::optional<uint64_t> readLength(unsigned nibble, uint64_t &position) const
    {
        if (nibble != 0xF)
            return nibble;
        const uint64_t end = m_trailer.offsetTableOffset;
        if (position >= end || (m_data[position] & 0xF0) != 0x10 || (m_data[position] & 0x0F) > 3)
            return std::nullopt;
        const unsigned size = 1u << (m_data[position] & 0x0F);
        if (end - position - 1 < size)
            return std::nullopt;
        const uint64_t length = readBigEndian(position + 1, size);
        position += 1 + size;
        return length;
    }

    // libplist turns the seconds into an int32_t (outside that range the conversion is
    // undefined) and the fraction into microseconds of the same sign, so a date within the
    // second before 2001 would come back on the other side of it.
    bool dateFitsLibplist(uint64_t at) const
    {
        const uint64_t bits = readBigEndian(at, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        return std::isfinite(seconds) && seconds >= -2147483648.0 && seconds < 2147483648.0
               && !(seconds > -1.0 && seconds < 0.0);
    }

    // libplist asserts (and so aborts) on a NUL inside a string, copies bytes above ASCII out of
    // an ASCII string as they are, and drops a UTF-16 surrogate without its partner.
    bool stringReadsAsWritten(uint64_t at, uint64_t size, unsigned kind) const
    {
        if (kind == 0x5) {
            for (uint64_t i = 0; i < size; ++i) {
                if (m_data[at + i] == 0 || m_data[at + i] >= 0x80)
                    return false;
            }
            return true;
        }
        bool expectLow = false;
        for (uint64_t i = 0; i < size; i += 2) {
            const unsigned unit = (unsigned(m_data[at + i]) << 8) | m_data[at + i + 1];
            const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
            const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
            if (unit == 0 || isLow != expectLow)
                return false;
            expectLow = isHigh;
        }
        return !expectLow;
    }

    // libplist reads the low eight bytes of a 16-byte integer and drops the rest; the format's
    // writer only uses 16 bytes for unsigned values above INT64_MAX, whose high half is zero.
    bool integerFits64Bits(uint64_t at, uint64_t size) const { return size != 16 || readBigEndian(at, 8) == 0; }

    std::optional<Object> parseObject(uint64_t index) const
    {
        const uint64_t end = m_trailer.offsetTableOffset;
        uint64_t position = m_offsets[index];
        const unsigned marker = m_data[position++];
        const unsigned kind = marker >> 4;
        const unsigned nibble = marker & 0x0F;
        // Bytes the object needs after its marker (and length), to be checked against the end.
        uint64_t needed = 0;
        Object object;
        switch (kind) {
        case 0x0: // false, true; null and fill are not property-list values
            if (nibble != 0x8 && nibble != 0x9)
                return std::nullopt;
            break;
        case 0x1: // integer of 1, 2, 4, 8 or 16 bytes
            if (nibble > 4)
                return std::nullopt;
            needed = 1u << nibble;
            break;
        case 0x2: // real of 4 or 8 bytes
            if (nibble != 2 && nibble != 3)
                return std::nullopt;
            needed = 1u << nibble;
            break;
        case 0x3: // date, an 8-byte real
            if (nibble != 3)
                return std::nullopt;
            needed = 8;
            break;
        case 0x4:   // data
        case 0x5:   // ASCII string
        case 0x6: { // UTF-16 string, length in units
            const auto length = readLength(nibble, position);
            if (!length || *length > end)
                return std::nullopt;
            needed = kind == 0x6 ? *length * 2 : *length;
            // UTF-16 may grow by half again when libplist turns it into UTF-8.
            object.payloadBytes = kind == 0x6 ? *length * 3 : *length;
            object.isString = kind != 0x4;
            break;
        }
        case 0x8: // keyed-archive UID of 1..8 bytes
            if (nibble > 7)
                return std::nullopt;
            needed = nibble + 1;
            break;
        case 0xA:   // array
        case 0xD: { // dictionary: all keys, then all values
            const auto count = readLength(nibble, position);
            if (!count || *count > end)
                return std::nullopt;
            object.isContainer = true;
            object.isDictionary = kind == 0xD;
            object.referencesAt = position;
            object.referenceCount = object.isDictionary ? *count * 2 : *count;
            needed = object.referenceCount * m_trailer.referenceSize;
            break;
        }
        default: // sets and anything unknown
            return std::nullopt;
        }
        if (position > end || end - position < needed)
            return std::nullopt;
        if ((kind == 0x1 && !integerFits64Bits(position, needed)) || (kind == 0x3 && !dateFitsLibplist(position))
            || (object.isString && !stringReadsAsWritten(position, needed, kind)))
            return std::nullopt;
        return object;
    }

    struct Frame {
        uint64_t index = 0;
        Object object;
        uint64_t next = 0;
        uint64_t values = 1;
        uint64_t bytes = 0;
        unsigned height = 0;
    };

    bool walk()
    {
        const uint64_t count = m_trailer.objectCount;
        m_state.assign(count, State::New);
        m_values.assign(count, 0);
        m_bytes.assign(count, 0);
        m_height.assign(count, 0);
        std::vector<Frame> stack;
        if (!push(stack, m_trailer.topObject))
            return false;
        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.next == frame.object.referenceCount) {
                if (!finish(stack))
                    return false;
                continue;
            }
            const uint64_t child = readBigEndian(frame.object.referencesAt + frame.next * m_trailer.referenceSize,
                                                 m_trailer.referenceSize);
            const bool isKey = frame.object.isDictionary && frame.next < frame.object.referenceCount / 2;
            ++frame.next;
            if (child >= count || m_state[child] == State::Open)
                return false;
            if (isKey && !isStringObject(child))
                return false;
            if (m_state[child] == State::Done) {
                if (!add(frame, m_values[child], m_bytes[child], m_height[child]))
                    return false;
            } else if (!push(stack, child)) {
                return false;
            }
        }
        return true;
    }

    bool isStringObject(uint64_t index) const
    {
        const unsigned kind = m_data[m_offsets[index]] >> 4;
        return kind == 0x5 || kind == 0x6;
    }

    bool push(std::vector<Frame> &stack, uint64_t index)
    {
        const auto object = parseObject(index);
        if (!object)
            return false;
        // Every open frame but a scalar leaf is a container, so the stack is the nesting.
        if (object->isContainer && stack.size() >= size_t(m_limits.maxDepth))
            return false;
        m_state[index] = State::Open;
        stack.push_back({index, *object, 0, 1, object->payloadBytes, object->isContainer ? 1u : 0u});
        return within(stack.back().values, stack.back().bytes);
    }

    bool finish(std::vector<Frame> &stack)
    {
        const Frame done = stack.back();
        stack.pop_back();
        m_state[done.index] = State::Done;
        m_values[done.index] = done.values;
        m_bytes[done.index] = done.bytes;
        m_height[done.index] = done.height;
        return stack.empty() || add(stack.back(), done.values, done.bytes, done.height);
    }

    bool add(Frame &parent, uint64_t values, uint64_t bytes, unsigned height)
    {
        // Both sums stay far below overflow: each part is already within the limits.
        parent.values += values;
        parent.bytes += bytes;
        parent.height = std::max(parent.height, height + 1);
        // Heights rise to the top object, whose height is the deepest nesting libplist would
        // unfold; the stack check in push() only sees the first path to a shared object.
        return within(parent.values, parent.bytes) && parent.height <= unsigned(m_limits.maxDepth);
    }

    bool within(uint64_t values, uint64_t bytes) const
    {
        return values <= uint64_t(m_limits.maxValues) && bytes <= uint64_t(m_limits.maxUnfoldedBytes);
    }

    enum class State : unsigned char { New, Open, Done };

    const unsigned char *m_data;
    uint64_t m_size;
    BinaryPlistLimits m_limits;
    Trailer m_trailer;
    std::vector<uint64_t> m_offsets;
    std::vector<State> m_state;
    std::vector<uint64_t> m_values;
    std::vector<uint64_t> m_bytes;
    std::vector<unsigned> m_height;
};

} // namespace

bool binaryPlistIsWithinLimits(const QByteArray &bytes, const BinaryPlistLimits &limits)
{
    return Walker(bytes, limits).run();
}

} // namespace quillmoss
