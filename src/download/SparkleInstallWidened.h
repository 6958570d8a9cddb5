#pragma once

#include <variant>

namespace quillmoss::SparkleInstall {

// A narrower error of a step as the wider error `Wide` of its caller, which holds every
// alternative the narrower one can.
template <typename Wide, typename Narrow>
Wide widenedTo(const Narrow &error)
{
    return std::visit([](const auto &alternative) -> Wide { return alternative; }, error);
}

} // namespace quillmoss::SparkleInstall
