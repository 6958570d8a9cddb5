#pragma once

namespace quillmoss::Sodium {

// Starts libsodium the first time it is called, from any thread, and answers whether it is
// ready. Its signatures need it; its hashes work without it, only slower, since the start is
// what picks the fastest code for this processor.
bool start();

} // namespace quillmoss::Sodium
