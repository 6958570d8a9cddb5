#include "download/Blake2b.h"

#include <algorithm>
#include <cstring>

namespace quillmoss {

namespace {

constexpr std::array<std::uint64_t, 8> initialVector = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

constexpr std::uint8_t sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

constexpr std::uint64_t rotateRight(std::uint64_t value, int bits)
{
    return (value >> bits) | (value << (64 - bits));
}

std::uint64_t loadLittleEndian(const std::uint8_t *bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void mix(std::uint64_t *v, int a, int b, int c, int d, std::uint64_t x, std::uint64_t y)
{
    v[a] = v[a] + v[b] + x;
    v[d] = rotateRight(v[d] ^ v[a], 32);
    v[c] = v[c] + v[d];
    v[b] = rotateRight(v[b] ^ v[c], 24);
    v[a] = v[a] + v[b] + y;
    v[d] = rotateRight(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = rotateRight(v[b] ^ v[c], 63);
}

} // namespace

Blake2b::Blake2b()
    : m_state(initialVector)
{
    // Parameter block: digest length 64, key length 0, fanout 1, depth 1.
    m_state[0] ^= 0x01010000ULL ^ digestSize;
}

void Blake2b::compress(const std::uint8_t *block, bool last)
{
    std::uint64_t message[16];
    for (int i = 0; i < 16; ++i)
        message[i] = loadLittleEndian(block + 8 * i);

    std::uint64_t v[16];
    for (int i = 0; i < 8; ++i) {
        v[i] = m_state[i];
        v[i + 8] = initialVector[i];
    }
    v[12] ^= m_countLow;
    v[13] ^= m_countHigh;
    if (last)
        v[14] = ~v[14];

    for (const auto &s : sigma) {
        mix(v, 0, 4, 8, 12, message[s[0]], message[s[1]]);
        mix(v, 1, 5, 9, 13, message[s[2]], message[s[3]]);
        mix(v, 2, 6, 10, 14, message[s[4]], message[s[5]]);
        mix(v, 3, 7, 11, 15, message[s[6]], message[s[7]]);
        mix(v, 0, 5, 10, 15, message[s[8]], message[s[9]]);
        mix(v, 1, 6, 11, 12, message[s[10]], message[s[11]]);
        mix(v, 2, 7, 8, 13, message[s[12]], message[s[13]]);
        mix(v, 3, 4, 9, 14, message[s[14]], message[s[15]]);
    }
    for (int i = 0; i < 8; ++i)
        m_state[i] ^= v[i] ^ v[i + 8];
}

void Blake2b::update(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    qsizetype left = bytes.size();
    // The final block is compressed differently, so a full block is held back until more
    // input shows it is not the last one.
    while (left > 0) {
        if (m_buffered == blockSize) {
            m_countLow += blockSize;
            if (m_countLow < static_cast<std::uint64_t>(blockSize))
                ++m_countHigh;
            compress(m_buffer.data(), false);
            m_buffered = 0;
        }
        const int take = static_cast<int>(std::min<qsizetype>(left, blockSize - m_buffered));
        std::memcpy(m_buffer.data() + m_buffered, data, static_cast<std::size_t>(take));
        m_buffered += take;
        data += take;
        left -= take;
    }
}

QByteArray Blake2b::finish()
{
    m_countLow += static_cast<std::uint64_t>(m_buffered);
    if (m_countLow < static_cast<std::uint64_t>(m_buffered))
        ++m_countHigh;
    std::fill(m_buffer.begin() + m_buffered, m_buffer.end(), std::uint8_t{0});
    compress(m_buffer.data(), true);

    QByteArray digest(digestSize, Qt::Uninitialized);
    for (int i = 0; i < digestSize; ++i)
        digest[i] = static_cast<char>(m_state[static_cast<std::size_t>(i / 8)] >> (8 * (i % 8)));
    return digest;
}

QByteArray Blake2b::hash(QByteArrayView bytes)
{
    Blake2b hasher;
    hasher.update(bytes);
    return hasher.finish();
}

} // namespace quillmoss
