/*
 * Reads and changes the setting at the store's m_nCurIndex for the gradation dialog. Every change
 * reaches a setting through Editable, which yields null for a built-in or missing setting. Stop
 * changes resort the list by falling level, and AddStop and DeleteStop also reset the stored
 * count. Refusals that carry a message show it here, so callers act only on the return value.
 * Register appends a renamed copy with a free user id and selects it.
 */
#include "viewer/dialogs/GradationEditor.h"

#include "platform/MessageBox.h"
#include "viewer/buffers/GradationLookup.h"
#include "viewer/dialogs/NameText.h"
#include "viewer/dialogs/NumberText.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void Refuse(const std::string& text)
{
    tessara::MessageBox(text, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND);
}

// Each pattern takes one %d; snprintf cuts the text to the 96-byte buffer.
std::string Format(const char* pattern, int value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

bool IsFixedLevel(int level)
{
    return level == 0 || level == 255;
}

bool HasLevel(const std::vector<ColorConf>& stops, int level)
{
    return std::any_of(stops.begin(), stops.end(), [level](const ColorConf& c) { return c.level == level; });
}

} // namespace

const CGradationSetting::Setting* GradationEditor::Current() const
{
    // An index past the end, including any index into an empty list, gives null. The other members
    // treat null as read-only with no stops.
    return m_store.m_nCurIndex < m_store.m_settings.size() ? &m_store.m_settings[m_store.m_nCurIndex] : nullptr;
}

CGradationSetting::Setting* GradationEditor::Editable()
{
    if (ReadOnly())
        return nullptr;
    return &m_store.m_settings[m_store.m_nCurIndex];
}

bool GradationEditor::ReadOnly() const
{
    const auto* s = Current();
    return !s || CGradationSetting::IsBuiltInId(s->id);
}

int GradationEditor::StopCount() const
{
    const auto* s = Current();
    return s ? static_cast<int>(s->stops.size()) : 0;
}

std::optional<ColorConf> GradationEditor::Stop(int row) const
{
    if (row < 0 || row >= StopCount())
        return std::nullopt;
    return Current()->stops[static_cast<std::size_t>(row)];
}

bool GradationEditor::CanDeleteStop(int row) const
{
    const auto stop = Stop(row);
    return !ReadOnly() && stop && !IsFixedLevel(stop->level);
}

bool GradationEditor::CanEditLevel(int row) const
{
    const auto stop = Stop(row);
    if (ReadOnly() || !stop)
        return false;
    // Unlike CanDeleteStop, this check shows the refusal when asked to edit a fixed stop.
    if (IsFixedLevel(stop->level)) {
        Refuse(Format("範囲：%dは変更できません。", stop->level));
        return false;
    }
    return true;
}

GradationEditor::Result GradationEditor::Relevel(int row, std::string_view text)
{
    auto* s = Editable();
    const auto stop = Stop(row);
    if (!s || !stop)
        return Result::Refused;
    // The unchanged test comes before the fixed-level test, so closing the editor on 0 or 255 with
    // its text untouched shows no message.
    if (text == std::to_string(stop->level))
        return Result::Unchanged;
    if (IsFixedLevel(stop->level)) {
        Refuse(Format("範囲：%dは変更できません。", stop->level));
        return Result::Refused;
    }
    // Only ASCII digits pass, and empty text fails, so "+5", " 5" or "5.0" is refused before
    // parsing.
    const bool digitsOnly =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto level = digitsOnly ? NumberText::ParseInteger(text) : std::nullopt;
    // Only values over 255 fail here. Text that differs from the level's own spelling, such as
    // "07" for a stop at 7, gets past the unchanged test and is then refused below as a level
    // already taken, by the stop itself.
    if (!level || *level > 255) {
        Refuse("範囲は1～254の整数を入力してください。");
        return Result::Refused;
    }
    if (HasLevel(s->stops, static_cast<int>(*level))) {
        Refuse("既に登録されている範囲は登録できません。");
        return Result::Refused;
    }
    s->stops[static_cast<std::size_t>(row)].level = static_cast<std::uint8_t>(*level);
    // The edited stop may land on another row: with stops 255, 100, 50, 0, relevelling row 2 (50)
    // to 150 moves it to row 1.
    SortStops(s->stops);
    return Result::Changed;
}

bool GradationEditor::SetStopColour(int row, COLORREF colour)
{
    auto* s = Editable();
    if (!s || !Stop(row))
        return false;
    s->stops[static_cast<std::size_t>(row)].color = colour;
    return true;
}

std::optional<int> GradationEditor::AddStop(int level, COLORREF colour)
{
    auto* s = Editable();
    // A level outside 0..255 cannot fit the byte-wide level and is refused without a message.
    if (!s || level < 0 || level > 255)
        return std::nullopt;
    if (HasLevel(s->stops, level)) {
        Refuse("既に登録されている範囲は登録できません。");
        return std::nullopt;
    }
    // The stop is appended and sorted into place, and its row is then found by its level, which
    // the duplicate test has made unique.
    s->stops.push_back({static_cast<std::uint8_t>(level), colour});
    SortStops(s->stops);
    s->count = static_cast<std::int32_t>(s->stops.size());
    for (std::size_t i = 0; i < s->stops.size(); ++i) {
        if (s->stops[i].level == level)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool GradationEditor::DeleteStop(int row)
{
    auto* s = Editable();
    const auto stop = Stop(row);
    if (!s || !stop)
        return false;
    if (IsFixedLevel(stop->level)) {
        Refuse(Format("範囲：%dは削除できません。", stop->level));
        return false;
    }
    const int answer = tessara::MessageBox(Format("範囲：%dを削除しますか？", stop->level),
                                           tessara::kDefaultMessageCaption,
                                           tessara::MB_YESNO | tessara::MB_ICONINFORMATION);
    if (answer != tessara::IDYES)
        return false;
    s->stops.erase(s->stops.begin() + row);
    s->count = static_cast<std::int32_t>(s->stops.size());
    return true;
}

std::optional<int> GradationEditor::Register(const std::string& name)
{
    const auto* current = Current();
    // An empty or refused name returns nullopt here without a message, unlike a taken name below.
    if (!current || name.empty() || !NameText::Refusal("", name).empty())
        return std::nullopt;
    auto& settings = m_store.m_settings;
    // Ids are searched only among settings from index 3 on, so with three or fewer settings no id
    // counts as used.
    const std::size_t firstUser = std::min<std::size_t>(3, settings.size());
    // A built-in setting's name is taken too: two 標準 in the list could not be told apart.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (settings[i].name == name) {
            Refuse("[" + name + "]は既に登録されています。");
            return std::nullopt;
        }
    }
    std::int16_t id = CGradationSetting::kFirstUserId;
    auto used = [&](std::int16_t candidate) {
        for (std::size_t i = firstUser; i < settings.size(); ++i) {
            if (settings[i].id == candidate)
                return true;
        }
        return false;
    };
    // The loop takes the first id from kFirstUserId upward that is unused. With kFirstUserId and
    // kFirstUserId+2 in use, the new setting gets kFirstUserId+1.
    while (used(id))
        ++id;
    CGradationSetting::Setting copy;
    copy.name = name;
    // Only the stops are copied; the count is set from their size.
    copy.stops = current->stops;
    copy.count = static_cast<std::int32_t>(copy.stops.size());
    copy.id = id;
    settings.push_back(std::move(copy));
    // Selecting moves both the current index and the current id to the copy, so later edits go to
    // it.
    Select(static_cast<int>(settings.size() - 1));
    return static_cast<int>(settings.size() - 1);
}

bool GradationEditor::DeleteCurrentSetting()
{
    const auto* s = Current();
    if (ReadOnly() || !s)
        return false;
    const int answer = tessara::MessageBox("[" + s->name + "]を削除しますか？", tessara::kDefaultMessageCaption,
                                           tessara::MB_YESNO | tessara::MB_ICONINFORMATION);
    if (answer != tessara::IDYES)
        return false;
    return m_store.EraseCurSetting() == 1;
}

void GradationEditor::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(m_store.m_settings.size()))
        return;
    m_store.m_nCurIndex = static_cast<std::uint16_t>(index);
    m_store.m_nCurId = m_store.m_settings[static_cast<std::size_t>(index)].id;
}

GradationEditor::LevelKey GradationEditor::KeyStartsLevelEdit(int key, bool keypad, bool alt)
{
    // The keys are sorted as the keyboard's key codes run: up to F1 and the
    // letters they are the dialog's own; from F2 on they open the editor.
    if (alt)
        return LevelKey::Pass;
    // Digits are tested before the keypad flag, so the pad's digits also start the edit as Digit.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return LevelKey::Digit;
    if (keypad)
        return LevelKey::Pass;   // the pad's operators, its Enter and, without Num Lock, its moves
    if (key >= Qt::Key_F2 && key <= Qt::Key_F35)
        return LevelKey::Level;
    // In the printable ASCII range only the letters pass; '-', '/' or '@' start the editor with
    // the level selected.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return (key >= Qt::Key_A && key <= Qt::Key_Z) ? LevelKey::Pass : LevelKey::Level;
    if (key >= Qt::Key_exclamdown && key <= Qt::Key_ydiaeresis)
        return LevelKey::Level;   // the further printable keys, such as the yen key
    // The lock, browser, media and launch keys and the Japanese input keys listed here open the
    // editor; every other key passes.
    switch (key) {
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Back:
    case Qt::Key_Forward:
    case Qt::Key_Stop:
    case Qt::Key_Refresh:
    case Qt::Key_Search:
    case Qt::Key_Favorites:
    case Qt::Key_HomePage:
    case Qt::Key_VolumeMute:
    case Qt::Key_VolumeDown:
    case Qt::Key_VolumeUp:
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
    case Qt::Key_MediaStop:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_LaunchMail:
    case Qt::Key_LaunchMedia:
    case Qt::Key_Launch0:
    case Qt::Key_Launch1:
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Eisu_toggle:
        return LevelKey::Level;
    default:
        return LevelKey::Pass;
    }
}

COLORREF GradationEditor::LevelColour(double level) const
{
    const auto* s = Current();
    float r = 0, g = 0, b = 0;
    // With no current setting the channels stay 0, giving black.
    if (s)
        LookupGradationColor(static_cast<float>(level), r, g, b, &s->stops);
    // Each channel is clamped to 0..1 and then rounded to 0..255, so 0.5 gives 128.
    auto byte = [](float c) { return static_cast<COLORREF>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    // Red goes in the low byte, then green, then blue: r=1, g=0.5, b=0 gives 0x0080FF.
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

std::string GradationEditor::CutName(std::string_view typed)
{
    return NameText::CutAndTrim(typed, kNameBytes);
}

void GradationEditor::SortStops(std::vector<ColorConf>& stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ColorConf& a, const ColorConf& b) { return a.level > b.level; });
}
