#pragma once
#include "engine/Context.h"
#include "engine/Random.h"
#include "match/rules/RandomSource.h"

// Feeds the table rules from the engine generator, so a seeded run repeats its draws.
class EngineRandomSource final : public rules::RandomSource {
public:
    using rules::RandomSource::Range;

    int Range(int minInclusive, int maxExclusive) override {
        return engine::Context::Current().random().Range(minInclusive, maxExclusive);
    }
    float Value01() override { return engine::Context::Current().random().Value(); }
};
