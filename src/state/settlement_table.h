#pragma once
// The settlement table, slots 1-200, and the field index that makes the settlement look-ups
// cheap on a crowded island: for every field, the first settlement covering it, the last one
// centred on it, the first listing it as a built field, and the first two that name it at all.
//
// The records tell the table when their centre, extent or fields change, and the count of
// settlements is handed in with every question, so the index is rebuilt lazily whenever
// either moved since it was last built. A copied table starts with no index.

#include <array>
#include <cstdint>

#include "state/records.h"

namespace torvinel {

inline constexpr int kMaxSettlements = 200;

class SettlementIndex {
public:
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 100;

    // Fields beyond 130 × 100 are never indexed.
    static bool inside(int x, int y) { return x >= 1 && x <= kWidth && y >= 1 && y <= kHeight; }

    // The first settlement (in table order) centred on the field or listing it among its
    // fields 1..extent; 0 if none.
    int covering(int x, int y) const { return at(covering_, x, y); }
    // The last settlement centred on the field; 0 if none.
    int centredLast(int x, int y) const { return at(centredLast_, x, y); }
    // The first settlement listing the field among its built fields 1..extent - 1; 0 if none.
    int listingBuilt(int x, int y) const { return at(listingBuilt_, x, y); }
    // The first two settlements that have the field as centre or among all 24 field slots
    // (the second one differs from the first; 0 where there are fewer).
    int namingFirst(int x, int y) const { return at(namingFirst_, x, y); }
    int namingSecond(int x, int y) const { return at(namingSecond_, x, y); }

private:
    friend class SettlementTable;
    using Grid = std::array<std::array<std::uint8_t, kHeight + 1>, kWidth + 1>;
    static int at(const Grid& g, int x, int y) { return inside(x, y) ? g[x][y] : 0; }

    void build(const std::array<SettlementRecord, kMaxSettlements + 1>& records, int count);
    void name(int s, int x, int y);

    Grid covering_{};
    Grid centredLast_{};
    Grid listingBuilt_{};
    Grid namingFirst_{};
    Grid namingSecond_{};
    bool valid_ = false;
    std::uint64_t builtRevision_ = 0;
    int builtCount_ = 0;
};

class SettlementTable {
public:
    SettlementTable() { attach(); }
    SettlementTable(const SettlementTable& other) : records_(other.records_) { attach(); }
    SettlementTable& operator=(const SettlementTable& other) {
        if (this != &other)
            for (std::size_t s = 0; s < records_.size(); ++s) records_[s] = other.records_[s];
        index_.valid_ = false;
        return *this;
    }

    SettlementRecord& operator[](std::size_t s) { return records_[s]; }
    const SettlementRecord& operator[](std::size_t s) const { return records_[s]; }
    static constexpr std::size_t size() { return kMaxSettlements + 1; }

    // The index of settlements 1..count (cut to 0..200), rebuilt if anything moved.
    const SettlementIndex& index(int count) const;

private:
    void attach() {
        for (auto& r : records_) r.revision_ = &revision_;
    }

    std::array<SettlementRecord, kMaxSettlements + 1> records_{};
    std::uint64_t revision_ = 0;
    mutable SettlementIndex index_;
};

}  // namespace torvinel
