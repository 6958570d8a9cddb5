#pragma once

namespace quillmoss::test {

// A stand-in for sudo: `sudo TAG COUNT` runs the askpass COUNT times, as sudo does after each
// wrong password, and keeps what each run printed ($OUT/TAG.N.out) and its status
// ($OUT/TAG.N.status).
inline constexpr char sudoStandInScript[] = R"(#!/bin/sh
tag=$1
count=$2
i=1
while [ "$i" -le "$count" ]; do
    "$SUDO_ASKPASS" "[sudo] password for someone:" > "$OUT/$tag.$i.out"
    echo $? > "$OUT/$tag.$i.status"
    i=$((i + 1))
done
)";

} // namespace quillmoss::test
