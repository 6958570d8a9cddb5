#pragma once

#include <cstdint>
#include <memory>

namespace quillmoss {

// Where reference codes draw their characters; tests script it.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number in [0, upperBound), every one equally likely (no modulo bias).
    virtual std::uint32_t uniform(std::uint32_t upperBound) = 0;

    // The system's cryptographic source.
    static std::unique_ptr<RandomSource> system();
};

} // namespace quillmoss
