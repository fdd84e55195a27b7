/*
 * Backs number cells that take one of a few coded values. Each CodedList pairs short values with
 * display names, and CodedCells maps a page type and cell code to its list. The sheet calls
 * FillList to offer the names in a drop-down, ShowName to show a stored number as its name, and
 * Admit to turn typed text into the number to store. StoreChosen stores the drop-down's selection
 * by its index. Cells that have no entry in the map pass through unchanged or report false.
 */
#include "plugins/common/CodedCells.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CVPartVSheet.h"
#include "hostfw/GridTypes.h"
#include "hostfw/HostMessages.h"
#include "plugins/common/ZoneNumeral.h"

#include <charconv>

namespace plugcommon {

namespace {

// Strips spaces, tabs, CR and LF at both ends, so " 3\n" becomes "3". Text that is all whitespace
// becomes empty.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts only text that is wholly a base-10 integer within long long range. "3a", "+3", " 3", ""
// and out-of-range digits all give nullopt.
std::optional<long long> WholeNumber(const std::string& text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

CodedList::CodedList(std::vector<Value> values, std::string what) : m_values(std::move(values)), m_what(std::move(what))
{
}

std::vector<std::string> CodedList::Names() const
{
    std::vector<std::string> names;
    for (const Value& v : m_values)
        names.push_back(v.name);
    return names;
}

std::optional<std::string> CodedList::NameOf(long long value) const
{
    for (const Value& v : m_values) {
        if (v.value == value)
            return v.name;
    }
    return std::nullopt;
}

// Names are matched first. A number is accepted only when the list holds it, so the cast to short
// keeps its value: in the control-point grade list "2" gives 2 and "7" gives nullopt.
std::optional<short> CodedList::ValueOf(const std::string& typed) const
{
    const std::string text = Trimmed(typed);
    for (const Value& v : m_values) {
        if (v.name == text)
            return v.value;
    }
    const std::optional<long long> number = WholeNumber(text);
    if (number && NameOf(*number))
        return static_cast<short>(*number);
    return std::nullopt;
}

std::string CodedList::ValuesText() const
{
    std::string text;
    // Entries are joined with an ideographic comma, each written as its value, a space and its
    // name.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        text += (i == 0 ? "" : "、") + std::to_string(m_values[i].value) + " " + m_values[i].name;
    return text;
}

std::string CodedList::RefusalText() const
{
    return m_what + "は一覧の中から選んでください。\n指定できるもの: " + ValuesText();
}

std::string CodedList::NotHeldText(long long value) const
{
    return m_what + "「" + std::to_string(value) + "」では計算できません。\n指定できる" + m_what + ": " + ValuesText();
}

const CodedList& CoordinateSystemList()
{
    // Built once on first use as a function-local static, holding zones 1 to 19 named by
    // FormatZoneField.
    static const CodedList list = [] {
        std::vector<CodedList::Value> values;
        for (short zone = 1; zone <= 19; ++zone)
            values.push_back({zone, FormatZoneField(zone)});
        return CodedList(std::move(values), "座標系");
    }();
    return list;
}

const CodedList& ControlPointGradeList()
{
    static const CodedList list({{1, "1級基準点"}, {2, "2級基準点"}, {3, "3級基準点"}, {4, "4級基準点"}}, "等級区分");
    return list;
}

const CodedList& LevellingGradeList()
{
    static const CodedList list({{1, "1級水準測量"},
                                 {2, "2級水準測量"},
                                 {3, "3級水準測量"},
                                 {4, "4級水準測量"},
                                 {5, "簡易水準測量"}},
                                "等級区分");
    return list;
}

const CodedList& NetworkKindList()
{
    static const CodedList list({{0, "厳密網"}, {1, "任意網"}, {2, "単路線"}}, "対象種別");
    return list;
}

const CodedList& GnssSurveyKindList()
{
    static const CodedList list(
        {{0, "基準点測量"}, {1, "水準測量"}, {2, "標高測量(３級)"}, {3, "標高測量(４級)"}}, "測量区分");
    return list;
}

CodedCells::CodedCells(std::map<std::pair<short, DWORD>, const CodedList*> cells) : m_cells(std::move(cells)) {}

const CodedList* CodedCells::ListOf(short pageType, DWORD code) const
{
    const auto it = m_cells.find({pageType, code});
    return it == m_cells.end() ? nullptr : it->second;
}

bool CodedCells::FillList(GridListBox* list, short pageType, DWORD code) const
{
    const CodedList* coded = ListOf(pageType, code);
    if (coded == nullptr || list == nullptr)
        return false;
    for (const std::string& name : coded->Names())
        list->AddString(name);
    return true;
}

void CodedCells::ShowName(short pageType, DWORD code, std::string& text) const
{
    const CodedList* coded = ListOf(pageType, code);
    if (coded == nullptr)
        return;
    // Text that is not a whole number, or a number the list does not hold, is left as it is.
    if (const std::optional<long long> number = WholeNumber(text)) {
        if (const std::optional<std::string> name = coded->NameOf(*number))
            text = *name;
    }
}

std::optional<std::string> CodedCells::Admit(short pageType, DWORD code, const std::string& typed,
                                             const std::string& caption) const
{
    const CodedList* coded = ListOf(pageType, code);
    // Cells that are not coded get their typed text back unchanged, without trimming.
    if (coded == nullptr)
        return typed;
    if (const std::optional<short> value = coded->ValueOf(typed))
        return std::to_string(*value);
    // The person is told before nullopt is returned, so a nullopt from Admit has already been
    // reported.
    HostMessageBox(coded->RefusalText(), caption, kMbOk | kMbIconExclamation);
    return std::nullopt;
}

bool CodedCells::StoreChosen(CVPartVSheet& sheet, short pageType, const GridCellInfo& cell) const
{
    const CodedList* coded = ListOf(pageType, cell.code);
    if (coded == nullptr || sheet.GetGrid() == nullptr)
        return false;
    // The index is read against Values(), which relies on the drop-down holding the names in the
    // order FillList added them.
    const int selected = sheet.GetGrid()->GetDropDownListBox()->GetCurSel();
    if (selected < 0 || static_cast<std::size_t>(selected) >= coded->Values().size())
        return false;
    const short value = coded->Values()[static_cast<std::size_t>(selected)].value;
    // A nonzero result from SetPartField counts as stored.
    return sheet.SetPartField(sheet.RowToRec(cell.row), cell.code, std::to_string(value)) != 0;
}

} // namespace plugcommon
