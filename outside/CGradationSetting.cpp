/*
 * Keeps the list of named colour gradations, each a set of stops pairing a level from 0 to 255
 * with a COLORREF, and tracks the current one by both id and list index. The list always starts
 * with the built-ins, numbered from id 1. Loading resets to them and then appends every valid user
 * entry from the profile section. Saving writes back only the user entries, renumbered from 0,
 * together with the count and the current id, in one batch. Stops are normalised on load, add and
 * save, so that their levels run 255 down to 0 with no repeats.
 */
#include "outside/CGradationSetting.h"

#include "platform/IProfile.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kSection = "SectionGradation";
// Caps on what a damaged profile can make Load read: at most 256 entries, and at most 256 stops
// per entry.
constexpr int kMaxUserSettings = 256;
constexpr int kMaxStops = 256;

struct BuiltIn {
    const char* name;
    std::vector<ColorConf> stops;
};

// Stops are COLORREF (red in the low byte), levels descending.
const std::vector<BuiltIn>& BuiltIns()
{
    static const std::vector<BuiltIn> builtIns = {
        {"標準", {{255, 0x0000FF}, {191, 0x00FFFF}, {127, 0x00FF00}, {63, 0xFFFF00}, {0, 0xFF0000}}},
        {"地形", {{255, 0xFFFFFF}, {170, 0x2A5A8B}, {85, 0x80D0F0}, {0, 0x008000}}},
        {"グレー", {{255, 0xFFFFFF}, {0, 0x000000}}},
    };
    return builtIns;
}

// Key("Stops", 3) gives "Stops3".
std::string Key(const char* stem, int i)
{
    return std::string(stem) + std::to_string(i);
}

// "level:colour,level:colour" with decimal numbers.
std::string StopsToText(const std::vector<ColorConf>& stops)
{
    // Two stops {255, 16777215} and {0, 0} give "255:16777215,0:0".
    std::string text;
    for (const ColorConf& c : stops) {
        if (!text.empty())
            text += ',';
        text += std::to_string(c.level) + ':' + std::to_string(c.color);
    }
    return text;
}

// Returns false for an empty text, for any item without a colon or with an unparsable number, for
// a level outside 0..255, for a colour outside 0..0xFFFFFF, or for more than kMaxStops stops. A
// trailing comma just ends the loop, but a leading or doubled comma yields an empty item, which
// fails.
bool TextToStops(std::string_view text, std::vector<ColorConf>& stops)
{
    stops.clear();
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            return false;
        const auto level = tessara::ParseInt(item.substr(0, colon));
        const auto colour = tessara::ParseInt64(item.substr(colon + 1));
        if (!level || !colour || *level < 0 || *level > 255 || *colour < 0 || *colour > 0xFFFFFF)
            return false;
        stops.push_back(ColorConf{static_cast<std::uint8_t>(*level), static_cast<COLORREF>(*colour)});
        // The check runs after the push, so the 257th stop is the one that fails.
        if (stops.size() > kMaxStops)
            return false;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return !stops.empty();
}

} // namespace

CGradationSetting::CGradationSetting()
{
    ResetToBuiltIns();
}

void CGradationSetting::ResetToBuiltIns()
{
    m_settings.clear();
    std::int16_t id = 1;
    for (const BuiltIn& b : BuiltIns()) {
        Setting s;
        s.name = b.name;
        s.stops = b.stops;
        s.count = static_cast<std::int32_t>(s.stops.size());
        // The built-ins take ids 1, 2 and 3 in table order, and the first of them becomes current.
        s.id = id++;
        m_settings.push_back(std::move(s));
    }
    m_nCurId = 1;
    m_nCurIndex = 0;
}

void CGradationSetting::NormaliseStops(std::vector<ColorConf>& stops)
{
    // Example: {0,A},{128,B},{128,C} sorts to {128,B},{128,C},{0,A}, and the stable sort keeps B
    // before C. Unique then drops C. A {255,B} is put in front, and the existing 0 stop ends the
    // list. An empty list becomes {255,0xFFFFFF},{0,0xFFFFFF}.
    std::stable_sort(stops.begin(), stops.end(), [](const ColorConf& a, const ColorConf& b) { return a.level > b.level; });
    // One stop per level: the first one kept.
    stops.erase(std::unique(stops.begin(), stops.end(), [](const ColorConf& a, const ColorConf& b) { return a.level == b.level; }),
                stops.end());
    if (stops.empty() || stops.front().level != 255)
        stops.insert(stops.begin(), ColorConf{255, stops.empty() ? 0xFFFFFFu : stops.front().color});
    if (stops.back().level != 0)
        stops.push_back(ColorConf{0, stops.back().color});
}

int CGradationSetting::LoadGradationSetting(tessara::IProfile& profile)
{
    ResetToBuiltIns();
    const int count = std::clamp(profile.GetProfileInt(kSection, "Count", 0), 0, kMaxUserSettings);
    int read = 0;
    for (int i = 0; i < count; ++i) {
        Setting s;
        s.name = profile.GetProfileString(kSection, Key("Name", i));
        const int id = profile.GetProfileInt(kSection, Key("Id", i), -1);
        // Entries with an empty name, or with an id outside kFirstUserId..0x7FFF, are skipped, so
        // every kept id fits the int16 field.
        if (s.name.empty() || id < kFirstUserId || id > 0x7FFF)
            continue;
        if (!TextToStops(profile.GetProfileString(kSection, Key("Stops", i)), s.stops))
            continue;
        // An id already taken, by a built-in or by an earlier entry, makes this entry skipped, so
        // the first one read wins.
        const bool duplicateId = std::any_of(m_settings.begin(), m_settings.end(),
                                             [id](const Setting& o) { return o.id == id; });
        if (duplicateId)
            continue;
        NormaliseStops(s.stops);
        s.count = static_cast<std::int32_t>(s.stops.size());
        s.id = static_cast<std::int16_t>(id);
        m_settings.push_back(std::move(s));
        ++read;
    }
    // A stored current id that matches no entry leaves the first built-in current.
    const int curId = profile.GetProfileInt(kSection, "CurId", 1);
    m_nCurId = 1;
    m_nCurIndex = 0;
    for (std::size_t i = 0; i < m_settings.size(); ++i) {
        if (m_settings[i].id == curId) {
            m_nCurId = m_settings[i].id;
            m_nCurIndex = static_cast<std::uint16_t>(i);
        }
    }
    // Counts only the user entries taken, not the built-ins.
    return read;
}

int CGradationSetting::LoadGradationSetting()
{
    tessara::IProfile* profile = tessara::AppProfile();
    // Without an application profile only the built-ins remain.
    if (profile == nullptr) {
        ResetToBuiltIns();
        return 0;
    }
    return LoadGradationSetting(*profile);
}

int CGradationSetting::SaveGradationSetting(tessara::IProfile& profile) const
{
    tessara::ProfileBatch batch(profile);
    bool ok = true;
    int n = 0;
    // User entries are written under consecutive numbers, so gaps left by skipped or erased
    // entries close up. Load reads only the first Count of them.
    for (const Setting& s : m_settings) {
        if (IsBuiltInId(s.id))
            continue;
        std::vector<ColorConf> stops = s.stops;
        NormaliseStops(stops);
        ok &= profile.WriteProfileString(kSection, Key("Name", n), s.name);
        ok &= profile.WriteProfileInt(kSection, Key("Id", n), s.id);
        ok &= profile.WriteProfileString(kSection, Key("Stops", n), StopsToText(stops));
        ++n;
    }
    ok &= profile.WriteProfileInt(kSection, "Count", n);
    ok &= profile.WriteProfileInt(kSection, "CurId", m_nCurId);
    ok &= batch.Commit();
    // Every write is attempted even after one fails; the result is 1 only when all writes and the
    // commit succeed.
    return ok ? 1 : 0;
}

int CGradationSetting::SaveGradationSetting() const
{
    tessara::IProfile* profile = tessara::AppProfile();
    return profile == nullptr ? 0 : SaveGradationSetting(*profile);
}

int CGradationSetting::SaveCurSetting(tessara::IProfile& profile) const
{
    // Writes the whole list, not just the current entry.
    return SaveGradationSetting(profile);
}

int CGradationSetting::SaveCurSetting() const
{
    return SaveGradationSetting();
}

int CGradationSetting::EraseCurSetting()
{
    // Built-in entries and an out-of-range index are refused with 0.
    if (m_nCurIndex >= m_settings.size() || IsBuiltInId(m_settings[m_nCurIndex].id))
        return 0;
    m_settings.erase(m_settings.begin() + m_nCurIndex);
    // The entry before the erased one becomes current: erasing index 4 selects 3, and erasing
    // index 0 selects the new index 0.
    const std::size_t next = std::min<std::size_t>(m_nCurIndex == 0 ? 0 : m_nCurIndex - 1u, m_settings.size() - 1);
    m_nCurIndex = static_cast<std::uint16_t>(next);
    m_nCurId = m_settings[next].id;
    return 1;
}

const std::vector<ColorConf>* CGradationSetting::GetCurColorConf() const
{
    // Null only when the current index is past the end of the list.
    if (m_nCurIndex >= m_settings.size())
        return nullptr;
    return &m_settings[m_nCurIndex].stops;
}

int CGradationSetting::AddSetting(const std::string& name, const std::vector<ColorConf>& stops)
{
    // The new id is one past the highest existing id, and never below kFirstUserId. The current
    // selection is not changed; the return value is the new entry's index.
    std::int16_t id = kFirstUserId;
    for (const Setting& s : m_settings)
        id = std::max<std::int16_t>(id, static_cast<std::int16_t>(s.id + 1));
    Setting s;
    s.name = name;
    s.stops = stops;
    NormaliseStops(s.stops);
    s.count = static_cast<std::int32_t>(s.stops.size());
    s.id = id;
    m_settings.push_back(std::move(s));
    return static_cast<int>(m_settings.size() - 1);
}
