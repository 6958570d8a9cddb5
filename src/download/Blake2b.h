#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace quillmoss {

// Unkeyed BLAKE2b with a 64-byte digest (no salt, no personalization), fed in pieces so a
// large file can be hashed block by block.
class Blake2b
{
public:
    static constexpr int digestSize = 64;

    Blake2b();
    void update(QByteArrayView bytes);
    // The digest of everything fed so far; the hasher is spent afterwards.
    QByteArray finish();

    static QByteArray hash(QByteArrayView bytes);

private:
    static constexpr int blockSize = 128;
    void compress(const std::uint8_t *block, bool last);

    std::array<std::uint64_t, 8> m_state;
    std::array<std::uint8_t, blockSize> m_buffer{};
    int m_buffered = 0;
    // Bytes compressed so far, as the 128-bit counter the compression mixes in.
    std::uint64_t m_countLow = 0;
    std::uint64_t m_countHigh = 0;
};

} // namespace quillmoss
