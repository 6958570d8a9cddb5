#include "installer/AskpassClient.h"
#include "support/ChildMode.h"

#include <cstddef>
#include <span>

namespace {

// The askpass tests run this program as the app's askpass client, as sudo would run the app.
const quillmoss::test::ChildModeRegistration askpassClient([](int argc, char **argv) {
    if (const auto socket = quillmoss::askpassSocketArgument(std::span(argv, std::size_t(argc))))
        quillmoss::runAskpassClient(*socket);
});

} // namespace
