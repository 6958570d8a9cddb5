#include "RandomSource.h"

#include "platform/Sodium.h"

#include <sodium.h>

#include <cstdlib>

namespace quillmoss {

namespace {

class SodiumRandomSource final : public RandomSource
{
public:
    SodiumRandomSource()
    {
        // Without a working source no code would be unpredictable; libsodium can fail only when
        // the system gives it no entropy at all.
        if (!Sodium::start())
            std::abort();
    }

    std::uint32_t uniform(std::uint32_t upperBound) override { return randombytes_uniform(upperBound); }
};

} // namespace

std::unique_ptr<RandomSource> RandomSource::system()
{
    return std::make_unique<SodiumRandomSource>();
}

} // namespace quillmoss
