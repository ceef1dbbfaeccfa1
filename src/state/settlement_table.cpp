/*
 * Fills grids that answer, by field, which settlements cover, build on or name it, with 0 for
 * none. The look-up reuses the last result while revision and count stand still; otherwise build
 * clears the grids and walks the settlements in table order, which decides who is first and last.
 */
#include "state/settlement_table.h"

#include <algorithm>

#include "state/coord.h"

namespace torvinel {
namespace {

// The field a record text names when it is written exactly as formatCoord writes a field
// of the index; the look-ups compare texts, so anything else never matches a field.
bool indexedField(std::string_view coord, FieldXY& out) {
    // Formatting the parsed field back must give the same five characters, so any other spelling
    // of a field is rejected.
    if (coord.size() != 5 || coord == SettlementRecord::kEmptyField) return false;
    out = parseCoord(coord);
    return SettlementIndex::inside(out.x, out.y) && formatCoord(out) == coord;
}

}  // namespace

void SettlementIndex::name(int s, int x, int y) {
    std::uint8_t& first = namingFirst_[x][y];
    // One settlement can name a field through its centre and several slots; comparing with first
    // keeps it from taking both places.
    if (first == 0)
        first = static_cast<std::uint8_t>(s);
    else if (first != s && namingSecond_[x][y] == 0)
        namingSecond_[x][y] = static_cast<std::uint8_t>(s);
}

void SettlementIndex::build(const std::array<SettlementRecord, kMaxSettlements + 1>& records, int count) {
    for (Grid* g : {&covering_, &centredLast_, &listingBuilt_, &namingFirst_, &namingSecond_})
        for (auto& column : *g) column.fill(0);
    for (int s = 1; s <= count; ++s) {
        const SettlementRecord& r = records[s];
        FieldXY f;
        if (indexedField(r.position(), f)) {
            centredLast_[f.x][f.y] = static_cast<std::uint8_t>(s);
            if (covering_[f.x][f.y] == 0) covering_[f.x][f.y] = static_cast<std::uint8_t>(s);
            name(s, f.x, f.y);
        }
        const int listed = std::min(r.extent(), SettlementRecord::kFieldSlots);
        // With an extent of 3, slots 1 to 3 cover their fields, slots 1 and 2 also count as built,
        // and slots 4 and up only name theirs.
        for (int slot = 1; slot <= SettlementRecord::kFieldSlots; ++slot) {
            if (!indexedField(r.fields[slot], f)) continue;
            if (slot <= listed && covering_[f.x][f.y] == 0) covering_[f.x][f.y] = static_cast<std::uint8_t>(s);
            if (slot < r.extent() && listingBuilt_[f.x][f.y] == 0) listingBuilt_[f.x][f.y] = static_cast<std::uint8_t>(s);
            name(s, f.x, f.y);
        }
    }
}

const SettlementIndex& SettlementTable::index(int count) const {
    count = std::clamp(count, 0, kMaxSettlements);
    if (!index_.valid_ || index_.builtRevision_ != revision_ || index_.builtCount_ != count) {
        index_.build(records_, count);
        index_.valid_ = true;
        index_.builtRevision_ = revision_;
        index_.builtCount_ = count;
    }
    return index_;
}

}  // namespace torvinel
