#include "state/map_view.h"

#include <algorithm>
#include <vector>

#include <fmt/printf.h>

#include "state/game_folder.h"

namespace torvinel {
namespace {

using Signature = ResultCache::Signature;
using Merged = ResultCache::Merged;

// Marks that pass with the round: remembering them would show an old fire or battle as if
// it were still there.
bool isPassingMark(char c) { return c == 'k' || c == 'f' || c == 'h' || c == 'r'; }

// Lays rows of one file over a merged layer, so that the newer knowledge wins where keep
// accepts the character.
template <typename Keep>
void overlay(MapLayer& layer, const std::vector<std::string>& rows, int width, int height, Keep keep) {
    const int n = std::min(height, static_cast<int>(rows.size()));
    for (int y = 1; y <= n; ++y) {
        const std::string& row = rows[y - 1];
        const int columns = std::min(width, static_cast<int>(row.size()));
        for (int x = 1; x <= columns; ++x)
            if (keep(row[x - 1])) layer(x, y) = row[x - 1];
    }
}

bool isSymbolToRemember(char c) { return c != ' ' && !isPassingMark(c); }
bool isKnownHeight(char c) { return c != ' '; }

// Merges rounds 0..last. Starts from the newest merge in the cache whose files are all
// unchanged and reads only the files after it; every merge made on the way is kept.
const Merged& mergeUpTo(int last, int player, int width, int height, const DataFolder& folder,
                        const std::vector<Signature>& signatures, std::vector<bool>& failed, ResultCache& cache) {
    int start = 0;
    const Merged* previous = nullptr;
    for (int m = last; m >= 0 && !previous; --m) {
        const Merged* candidate = cache.merged(folder, player, width, height, m);
        if (candidate && std::equal(candidate->sources.begin(), candidate->sources.end(), signatures.begin(),
                                    signatures.begin() + m + 1)) {
            previous = candidate;
            start = m + 1;
        }
    }
    for (int k = start; k <= last; ++k) {
        Merged& next = cache.storeMerged(folder, player, width, height, k);
        if (previous) {
            next.symbols = previous->symbols;
            next.height = previous->height;
            next.sources = previous->sources;
        } else {
            next.symbols.fill(' ');
            next.height.fill(' ');
            next.sources.clear();
        }
        const ResultDigest* digest = cache.digest(folder, k, player, signatures[k]);
        if (digest) {
            overlay(next.symbols, digest->symbolRows, width, height, isSymbolToRemember);
            overlay(next.height, digest->heightRows, width, height, isKnownHeight);
            next.sources.push_back(signatures[k]);
        } else {
            // Recorded as missing, so that the file is tried again next time.
            next.sources.push_back(Signature{});
        }
        previous = &next;
    }
    // Rounds whose file could not be read are reported on every load, merged or not.
    for (int k = 0; k <= last; ++k)
        if (!previous->sources[k].present) failed[k] = true;
    return *previous;
}

}  // namespace

bool loadMapView(GameState& state, int displayedRound, int player, const DataFolder& folder, NoticeSink& notices,
                 ResultCache* cache) {
    ResultCache scratch;
    if (!cache) cache = &scratch;
    const int width = std::clamp(state.mapWidth, 0, kMaxWidth);
    const int height = std::clamp(state.mapHeight, 0, kMaxHeight);
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y) {
            state.ownPeople(x, y) = 0;
            state.foreignPeople(x, y) = 0;
            state.surface(x, y) = ' ';
            state.visibleMap(x, y) = ' ';
            state.height(x, y) = ' ';
            state.ownStance(x, y) = ' ';
            state.ownClanMarks(x, y) = '0';
        }
    if (displayedRound < 0) return true;

    const int d = displayedRound;
    std::vector<Signature> signatures(static_cast<std::size_t>(d) + 1);
    for (int k = 0; k <= d; ++k) signatures[k] = ResultCache::signatureOf(folder, k, player);
    std::vector<bool> failed(signatures.size(), false);

    // What earlier rounds showed; the displayed round's heights go on top.
    if (d >= 1) {
        const Merged& earlier = mergeUpTo(d - 1, player, width, height, folder, signatures, failed, *cache);
        for (int y = 1; y <= height; ++y)
            for (int x = 1; x <= width; ++x) {
                state.visibleMap(x, y) = earlier.symbols(x, y);
                state.height(x, y) = earlier.height(x, y);
            }
    }

    const ResultDigest* digest = cache->digest(folder, d, player, signatures[d]);
    if (digest) {
        overlay(state.surface, digest->symbolRows, width, height, [](char) { return true; });
        overlay(state.height, digest->heightRows, width, height, isKnownHeight);
    } else {
        failed[d] = true;
    }

    if (digest && state.currentStep >= 0 && state.currentStep <= kMaxSteps) {
        const PeopleView& view = digest->steps[state.currentStep];
        // A blank or damaged position lies off the map and is left out.
        auto onMap = [&](FieldXY f) { return f.x >= 1 && f.x <= width && f.y >= 1 && f.y <= height; };
        for (const PeopleLine& line : view.own) {
            if (!onMap(line.field)) continue;
            state.ownPeople[line.field] = line.people;
            if (line.hasStance) state.ownStance[line.field] = line.stance;
            state.ownClanMarks[line.field] = '1';
        }
        for (const PeopleLine& line : view.foreign)
            if (onMap(line.field)) state.foreignPeople[line.field] = line.people;
    }

    bool ok = true;
    for (int k = d; k >= 0; --k) {
        if (!failed[k]) continue;
        notices.notice(NoticeKind::Warning,
                       fmt::sprintf("Resultfile %s kann nicht geoeffnet werden !", resultFileName(k, player)));
        ok = false;
    }
    return ok;
}

}  // namespace torvinel
