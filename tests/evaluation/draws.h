#pragma once
// Finding a seed whose draws take a wanted course, so that a test can pin a rule to one
// course of the draws without restating the rule.

#include <cstdint>

#include <gtest/gtest.h>

#include "state/random.h"

namespace torvinel::test {

// The first seed from 1 on for which wanted (given a fresh generator of that seed) is true.
template <typename Wanted>
std::uint32_t seedWhere(Wanted wanted) {
    for (std::uint32_t seed = 1; seed < 50'000'000; ++seed) {
        Random r(seed);
        if (wanted(r)) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 1;
}

// A seed whose first value is the generator's highest, the only one for which upTo (n)
// gives n itself.
inline std::uint32_t seedDrawingTheHighestFirst() {
    return seedWhere([](Random& r) { return r.next() == Random::kMax; });
}

}  // namespace torvinel::test
