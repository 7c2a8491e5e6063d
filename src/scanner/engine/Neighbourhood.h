#pragma once

#include "FeatureCodec.h"

#include <cstdint>

namespace fpengine {

// Each minutia's nearest neighbours as the minutia itself sees them: how far they are, in which
// direction they lie and which way they point, both directions relative to the minutia's own.
// Turning or shifting the print leaves this unchanged, and skin stretches little over such short
// distances, so two minutiae with alike neighbourhoods are most likely one and the same.
struct Neighbourhood
{
    static constexpr int kNeighbours = 8;
    static constexpr float kReach = 90.f; // pixels

    struct Neighbour
    {
        float distance;
        float toward;      // direction towards the neighbour, 64ths of a turn, 0..64
        std::int8_t turn;  // the neighbour's direction, 64ths of a turn, 0..63
        std::int8_t index; // the neighbour among the print's minutiae
    };

    int count[PackedMinutiae::kMax];
    Neighbour of[PackedMinutiae::kMax][kNeighbours]; // nearest first

    void build(const PackedMinutiae& m);
};

// The neighbourhoods of a probe spread out over their tolerances, so that the minutia pairs of
// a candidate with agreeing neighbours are found by lookup instead of by comparing every pair:
// each neighbour of a candidate minutia that falls into a probe minutia's cells votes for the
// two minutiae being one.
struct NeighbourIndex
{
    static constexpr float kDistanceStep = 3.f; // pixels per distance cell
    static constexpr int kDistanceCells = 32;
    static constexpr int kDirectionStep = 4;   // 64ths of a turn per direction cell
    static constexpr int kDirectionCells = 16;
    static constexpr int kKeys = kDistanceCells * kDirectionCells * kDirectionCells;
    static constexpr int kMaxEntries = PackedMinutiae::kMax * Neighbourhood::kNeighbours * 64;

    std::uint16_t start[kKeys + 1]; // entries of key k: start[k] .. start[k + 1]
    std::int8_t minutia[kMaxEntries];
    int count = 0;

    static int key(float distance, float toward, int turn);
    void build(const Neighbourhood& near, int minutiae);
};

// How well minutia i of one print and minutia j of another agree in their neighbourhoods: each
// neighbour that finds a partner on the other side adds up to 1, the closer the more. When
// partnerOf is given, it receives for each neighbour of i the index (among j's neighbours) of
// its partner or -1.
float neighbourhoodSimilarity(const Neighbourhood& a, int i, const Neighbourhood& b, int j,
                              std::int8_t* partnerOf = nullptr);

} // namespace fpengine
