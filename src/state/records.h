#pragma once
// Clans and settlements are fixed-width text lines: the round and result files store them
// verbatim, so the offsets below are a file format. Numeric fields are zero-padded decimal;
// every write clamps into the field's range.

#include <array>
#include <cstdint>
#include <string_view>

#include "state/text.h"

namespace torvinel {

namespace record {
// Reads the field [offset, offset + width) as a leading decimal number (0 where it is missing).
template <std::size_t N>
int number(const FixedText<N>& text, std::size_t offset, std::size_t width) {
    return leadingInt(text.slice(offset, width));
}
// Writes value clamped to [low, high], zero-padded to width.
void putNumber(char* out, std::size_t width, int value, int low, int high);
template <std::size_t N>
void setNumber(FixedText<N>& text, std::size_t offset, std::size_t width, int value, int low, int high) {
    char buf[8];
    putNumber(buf, width, value, low, high);
    text.put(offset, {buf, width});
}
// Writes a text field cut or blank-padded to width.
template <std::size_t N>
void setText(FixedText<N>& text, std::size_t offset, std::size_t width, std::string_view value) {
    char buf[32];
    std::size_t n = std::min(value.size(), width);
    std::memcpy(buf, value.data(), n);
    std::memset(buf + n, ' ', width - n);
    text.put(offset, {buf, width});
}
// A text field with trailing blanks removed.
std::string_view trimmedRight(std::string_view text);
// Percentage fields store 100 as 99 and read 99 as 100.
inline int readPercent(int stored) { return stored == 99 ? 100 : stored; }
}  // namespace record

// One clan: a line of 72 characters.
class ClanRecord {
public:
    static constexpr std::size_t kLength = 72;
    // The line of a new clan: stance 'v', 1000 people, constitution 9, 1000 supplies.
    static constexpr std::string_view kTemplate =
        "     v010009000 0000100000                                        000000";

    static ClanRecord fromTemplate() {
        ClanRecord r;
        r.text = kTemplate;
        return r;
    }

    FixedText<kLength> text;

    std::string_view position() const { return text.slice(0, 5); }
    void setPosition(std::string_view coord) { text.put(0, coord.substr(0, 5)); }
    char stance() const { return text.at(5); }
    void setStance(char c) { text.put(5, {&c, 1}); }
    int elfStones() const { return text.at(6) - '0'; }
    void setElfStones(int v) { record::setNumber(text, 6, 1, v, 0, 9); }
    int people() const { return record::number(text, 7, 4); }
    void setPeople(int v) { record::setNumber(text, 7, 4, v, 0, 9999); }
    int constitution() const { return record::number(text, 11, 1); }
    void setConstitution(int v) { record::setNumber(text, 11, 1, v, 0, 9); }
    int johoos() const { return record::number(text, 12, 4); }
    void setJohoos(int v) { record::setNumber(text, 12, 4, v, 0, 9999); }
    int weapons() const { return record::number(text, 16, 2); }
    void setWeapons(int v) { record::setNumber(text, 16, 2, v, 0, 99); }
    int magicEnergy() const { return record::number(text, 18, 2); }
    void setMagicEnergy(int v) { record::setNumber(text, 18, 2, v, 0, 99); }
    int supplies() const { return record::number(text, 20, 4); }
    void setSupplies(int v) { record::setNumber(text, 20, 4, v, 0, 9999); }
    int stepsLeft() const { return record::number(text, 24, 2); }
    void setStepsLeft(int v) { record::setNumber(text, 24, 2, v, 0, 99); }
    std::string_view name() const { return record::trimmedRight(text.slice(26, 25)); }
    void setName(std::string_view v) { record::setText(text, 26, 25, v); }
    // The positions before this evaluation's moves ("kommt von"); blank if none.
    std::string_view cameFrom(int k) const { return text.slice(51 + 5 * (k - 1), 5); }
    void setCameFrom(int k, std::string_view coord) { record::setText(text, 51 + 5 * (k - 1), 5, coord); }
    int lossPercent() const { return record::readPercent(record::number(text, 66, 2)); }
    void setLossPercent(int v) { record::setNumber(text, 66, 2, v, 0, 99); }
};

class SettlementTable;

// The settlement fields of one settlement, slots 1-24 ("-----" marks an empty slot; slot 0 is
// unused). Read-only here: SettlementRecord::setField writes them, so that the settlement
// look-ups learn of every change.
class SettlementFields {
public:
    static constexpr std::size_t kSlots = 24;
    const FixedText<5>& operator[](std::size_t slot) const { return slots_[slot]; }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

private:
    friend class SettlementRecord;
    std::array<FixedText<5>, kSlots + 1> slots_{};
};

// One settlement: a line of 55 characters plus its list of settlement fields.
//
// A record that lives in the game's settlement table tells the table when its centre, its
// extent or its fields change (the table keeps a field index for the look-ups); a copy taken
// out of the table is a plain value.
class SettlementRecord {
public:
    static constexpr std::size_t kLength = 55;
    static constexpr int kFieldSlots = static_cast<int>(SettlementFields::kSlots);
    static constexpr std::string_view kTemplate =
        "00000000000000                           00000000000000";
    static constexpr std::string_view kEmptyField = "-----";

    static SettlementRecord fromTemplate() {
        SettlementRecord r;
        r.text_ = kTemplate;
        r.clearFields();
        return r;
    }

    SettlementRecord() = default;
    // Copies carry the values, never the tie to a table.
    SettlementRecord(const SettlementRecord& other) : fields(other.fields), text_(other.text_) {}
    SettlementRecord& operator=(const SettlementRecord& other) {
        text_ = other.text_;
        fields = other.fields;
        changed();
        return *this;
    }

    // Settlement fields, slots 1-24.
    SettlementFields fields;

    const FixedText<kLength>& text() const { return text_; }
    void setText(std::string_view line) {
        text_ = line;
        changed();
    }
    // Slots outside 1-24 are ignored.
    void setField(int slot, std::string_view coord) {
        if (slot < 1 || slot > kFieldSlots) return;
        fields.slots_[slot] = coord;
        changed();
    }
    void clearFields() {
        for (auto& f : fields.slots_) f = kEmptyField;
        changed();
    }

    std::string_view position() const { return text_.slice(0, 5); }
    void setPosition(std::string_view coord) {
        text_.put(0, coord.substr(0, 5));
        changed();
    }
    int owner() const { return record::number(text_, 5, 2); }
    void setOwner(int v) { record::setNumber(text_, 5, 2, v, 0, 99); }
    int fortificationStore() const { return record::number(text_, 7, 2); }
    void setFortificationStore(int v) { record::setNumber(text_, 7, 2, v, 0, 99); }
    int maxFarmPercent() const { return record::readPercent(record::number(text_, 9, 2)); }
    void setMaxFarmPercent(int v) { record::setNumber(text_, 9, 2, v, 0, 99); }
    int extent() const { return record::number(text_, 11, 2); }
    void setExtent(int v) {
        record::setNumber(text_, 11, 2, v, 1, 99);
        changed();
    }
    int fertilitySum() const { return record::number(text_, 13, 3); }
    void setFertilitySum(int v) { record::setNumber(text_, 13, 3, v, 0, 999); }
    std::string_view name() const { return record::trimmedRight(text_.slice(16, 25)); }
    void setName(std::string_view v) { record::setText(text_, 16, 25, v); }
    int farmCount() const { return record::number(text_, 41, 2); }
    void setFarmCount(int v) { record::setNumber(text_, 41, 2, v, 0, 99); }
    int weaponPercent() const { return record::readPercent(record::number(text_, 43, 2)); }
    void setWeaponPercent(int v) { record::setNumber(text_, 43, 2, v, 0, 99); }

    // The fortification ("Befestigung") every rule uses.
    int fortification() const { return 4 * extent(); }

private:
    friend class SettlementTable;
    // Position, extent and fields are what the look-ups index; owner, name and the
    // percentages change often and index nothing.
    void changed() {
        if (revision_ != nullptr) ++*revision_;
    }

    FixedText<kLength> text_;
    std::uint64_t* revision_ = nullptr;
};

}  // namespace torvinel
