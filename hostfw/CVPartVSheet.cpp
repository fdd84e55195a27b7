/*
 * Connects a sheet's grid cells to part records. Each cell code is resolved through the sheet's
 * template and the part's record layouts to a record name, a field index and a kind; values are
 * read out as text and written back after checks. Edits arrive through CommitEdit and CommitList,
 * pass through the hooks OnSetText, OnSetFixText and OnGridSelListItem, and end in SetPartField,
 * which stores the record, redraws the grid and emits FieldChanged. A refused value shows a
 * message box and sets m_inputRefused, which is cleared at the start of each edit.
 */
#include "hostfw/CVPartVSheet.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/HostMessages.h"
#include "hostfw/PartData.h"
#include "hostfw/RecordLayout.h"
#include "platform/Cp932.h"
#include "platform/KeptText.h"
#include "platform/Numbers.h"

namespace {

// Switch list entries in this order: the first is stored as 0 and the second as 1, both as typed
// text and as a list index.
constexpr const char* kSwitchAuto = "自動";
constexpr const char* kSwitchManual = "手入力";

// Text cells whose code carries 0xF in bits 16 to 19 are fixed-length text fields.
bool IsFixedTextCode(DWORD code)
{
    // Example: for code 0x000F0012, (code >> 16) & 0xF is 0xF, so it is fixed text; for 0x001E0012
    // it is 0xE, so it is not.
    return ((code >> 16) & 0xFu) == 0xFu;
}

} // namespace

CVPartVSheet::CVPartVSheet(QWidget* parent) : CVSheet(parent) {}

CVPartVSheet::~CVPartVSheet() = default;

CSvyPartVSheet::CSvyPartVSheet(QWidget* parent) : CVPartVSheet(parent) {}

std::optional<DWORD> CVPartVSheet::ReadPartNumber(std::string_view text)
{
    // Blank or whitespace-only text means no part and reads as 0.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return 0;
    const std::optional<std::int64_t> value = tessara::ParseInt64(text);
    // A failed parse, a negative value or one above 32 bits is refused: "-1" and "4294967296" give
    // nullopt, "42" gives 42.
    if (!value || *value < 0 || *value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<DWORD>(*value);
}

// The field accessors resolve through m_data and m_sheetNo; until data is set, Resolve fails and
// every part cell reads empty.
void CVPartVSheet::Init(VCmdData* cmd, PartData* data, int sheetNo)
{
    m_cmd = cmd;
    m_data = data;
    m_sheetNo = sheetNo;
    RedrawGrid();
}

void CVPartVSheet::ReloadPartData()
{
    RedrawGrid();
}

namespace {

struct FieldRef {
    std::string record;
    int field = 0;
    VstTemplate::Editor editor = VstTemplate::Editor::Text;
    FieldKind kind = FieldKind::Text;
    std::string label;
};

// Fails on an unknown code or without data. A cell naming no record takes the layout whose type
// number equals the sheet number. The kind comes from the layout's field when the index is in
// range; otherwise a Part editor gives Dword, other non-text editors such as Switch give Short,
// and Text, List and Label stay Text.
bool Resolve(const VstTemplate& form, const PartData* data, int sheetNo, DWORD code, FieldRef& out)
{
    const int index = form.FindCode(code);
    if (index < 0 || !data)
        return false;
    const VstTemplate::Cell& cell = form.Cells()[static_cast<std::size_t>(index)];
    out.record = cell.record;
    out.field = cell.field;
    out.editor = cell.editor;
    out.label = cell.label;
    const RecordSet* set = data->GetRecordSet();
    if (out.record.empty() && set)
        if (const RecordLayout* layout = set->ByTypeNo(sheetNo))
            out.record = layout->Name();
    if (out.record.empty())
        return false;
    const RecordLayout* layout = set ? set->ByName(out.record) : nullptr;
    if (layout && static_cast<std::size_t>(out.field) < layout->FieldCount())
        out.kind = layout->Fields()[static_cast<std::size_t>(out.field)];
    else if (cell.editor != VstTemplate::Editor::Text && cell.editor != VstTemplate::Editor::List &&
             cell.editor != VstTemplate::Editor::Label)
        out.kind = cell.editor == VstTemplate::Editor::Part ? FieldKind::Dword : FieldKind::Short;
    return true;
}

} // namespace

int CVPartVSheet::RowCount() const
{
    if (!Template().IsList())
        return CVSheet::RowCount();
    // A list sheet shows one row per record of its first cell's record plus an empty row for
    // adding; for example, 3 records give 4 rows. With no data or no cells it has just the empty
    // row.
    if (!m_data || Template().Cells().empty())
        return 1;
    FieldRef ref;
    if (!Resolve(Template(), m_data, m_sheetNo, Template().Cells().front().code, ref))
        return 1;
    return static_cast<int>(m_data->RowCount(ref.record)) + 1;
}

BOOL CVPartVSheet::GetPartField(int rec, DWORD code, std::string& text) const
{
    text.clear();
    FieldRef ref;
    if (rec < 0 || !Resolve(Template(), m_data, m_sheetNo, code, ref))
        return 0;
    PartRecord record;
    if (!m_data->GetRecord(ref.record, static_cast<std::size_t>(rec), record))
        return 0;
    // Text fields come back as stored, Double fields in their shortest text, and every other kind
    // as integer text.
    if (ref.kind == FieldKind::Text)
        text = record.Text(static_cast<std::size_t>(ref.field));
    else if (ref.kind == FieldKind::Double)
        text = tessara::ShortestText(record.Double(static_cast<std::size_t>(ref.field)));
    else
        text = std::to_string(record.Long(static_cast<std::size_t>(ref.field)));
    return 1;
}

BOOL CVPartVSheet::SetPartField(int rec, DWORD code, const std::string& text)
{
    FieldRef ref;
    if (rec < 0 || !Resolve(Template(), m_data, m_sheetNo, code, ref))
        return 0;
    PartRecord record;
    m_data->GetRecord(ref.record, static_cast<std::size_t>(rec), record);
    const auto field = static_cast<std::size_t>(ref.field);
    // The record as read is kept, so a value equal to the old one is stored but not reported as a
    // change.
    const PartRecord before = record;
    if (ref.kind == FieldKind::Text) {
        // The cell, the part and the files made from it hold one text: a character
        // CP932 keeps only as another one it has for it (〜 as ～) is stored as that
        // one; a character it cannot keep as itself and a control character are
        // refused by name, never cut or turned into "?".
        const std::string kept = tessara::Cp932KeptText(text);
        // The refusal names the field by its cell label.
        if (const std::string refusal = KeptText::Refusal(ref.label, kept); !refusal.empty()) {
            RefuseInput(refusal);
            return 0;
        }
        // The limit counts CP932 bytes of the kept text, not bytes of the incoming string.
        if (tessara::Cp932Length(kept) > kRecordTextBytes) {
            RefuseInput("入力された文字列が長すぎます（254バイトまで）。");
            return 0;
        }
        record.SetText(field, kept);
    } else {
        // A pasted line break or tab is named, as in a text cell: "30⏎1" is no 301.
        if (KeptText::HasControlCharacter(text)) {
            RefuseInput(KeptText::Refusal(ref.label, text));
            return 0;
        }
        std::optional<std::int64_t> value;
        // A switch takes either of its two words or a plain number; Dword fields go through
        // ReadPartNumber, so a blank entry stores part 0.
        if (ref.editor == VstTemplate::Editor::Switch && (text == kSwitchAuto || text == kSwitchManual))
            value = text == kSwitchAuto ? 0 : 1;
        else if (ref.kind == FieldKind::Dword)
            value = ReadPartNumber(text);
        else
            value = tessara::ParseInt64(text);
        // Only Short fields get a narrower range: for example, "40000" is refused there but
        // accepted in a Long field.
        const bool inRange = value && (ref.kind != FieldKind::Short || (*value >= -32768 && *value <= 32767));
        if (!inRange) {
            RefuseInput("数値を正しく入力してください。");
            return 0;
        }
        // Double fields are read with the integer parse too, so they receive a whole value.
        if (ref.kind == FieldKind::Double)
            record.SetDouble(field, static_cast<double>(*value));
        else
            record.SetLong(field, *value);
    }
    m_data->PutRecord(ref.record, static_cast<std::size_t>(rec), record);
    FieldChange change;
    change.stored = 1;
    // Retyping the value a field already holds gives stored 1 and changed 0, so the dialog does
    // not mark the part changed.
    change.changed = before == record ? 0 : 1;
    int row = 0;
    int col = 0;
    // When no cell shows this code for the record, the cell stays default but still carries the
    // code.
    if (CodeToCell(code, rec, row, col))
        change.cell = CellAt(row, col);
    change.cell.code = code;
    RedrawGrid();
    emit FieldChanged(this, change);
    return 1;
}

std::string CVPartVSheet::CellText(int row, int col) const
{
    const GridCellInfo cell = CellAt(row, col);
    // A cell with code 0 is no part field; the base sheet supplies its text.
    if (cell.code == 0)
        return CVSheet::CellText(row, col);
    std::string text;
    if (!GetPartField(RowToRec(row), cell.code, text))
        return {};
    switch (EditorAt(row, col)) {
    // Only a stored 0 reads as automatic; any other value shows as manual. A part cell shows 0 as
    // empty.
    case VstTemplate::Editor::Switch: return text == "0" ? kSwitchAuto : kSwitchManual;
    case VstTemplate::Editor::Part: return text == "0" ? std::string() : text;
    default: return text;
    }
}

void CVPartVSheet::RefuseInput(const std::string& reason)
{
    RefuseInput(reason, kInputErrorCaption);
}

void CVPartVSheet::RefuseInput(const std::string& reason, const std::string& caption)
{
    // The flag stays set until the next EditCellText or EditCellList clears it.
    m_inputRefused = true;
    HostMessageBox(reason, caption, kMbOk | kMbIconExclamation);
}

bool CVPartVSheet::EditCellText(int row, int col, const std::string& text)
{
    // Cleared first, so a refusal seen after this call belongs to this edit.
    m_inputRefused = false;
    if (IsCellReadOnly(row, col))
        return false;
    const GridCellInfo cell = CellAt(row, col);
    std::string before;
    GetPartField(RowToRec(row), cell.code, before);
    // The empty row at the end of a list adds a row only for a value: nothing typed, or
    // a part cell given no part (blanks, 0), adds none.
    const bool noPart = EditorAt(row, col) == VstTemplate::Editor::Part && ReadPartNumber(text) == DWORD{0};
    // Example: a list with 3 records has 4 rows; "", "  " or "0" typed into a part cell of row 3
    // adds no record and returns false.
    if (Template().IsList() && row == RowCount() - 1 && (text.empty() || noPart))
        return false;
    if (EditorAt(row, col) == VstTemplate::Editor::Text && IsFixedTextCode(cell.code))
        OnSetFixText(cell, text);
    else
        OnSetText(0, cell, text);
    std::string after;
    GetPartField(RowToRec(row), cell.code, after);
    // True when the stored text moved, or already equals what was typed (retyping "5" over "5"); a
    // refused value leaves the field as it was and gives false.
    return after != before || after == text;
}

std::vector<std::string> CVPartVSheet::CellListEntries(int row, int col)
{
    GridListBox* list = GetGrid()->GetDropDownListBox();
    // Emptied first: OnGridInitList adds the switch words only to an empty list, so stale or
    // doubled entries never appear.
    list->ResetContent();
    OnGridInitList(CellAt(row, col));
    return list->Items();
}

bool CVPartVSheet::EditCellList(int row, int col, int entry)
{
    m_inputRefused = false;
    if (IsCellReadOnly(row, col))
        return false;
    const std::vector<std::string> entries = CellListEntries(row, col);
    // An entry outside the list leaves the field untouched.
    if (entry < 0 || static_cast<std::size_t>(entry) >= entries.size())
        return false;
    const GridCellInfo cell = CellAt(row, col);
    // OnGridSelListItem reads the choice from the list's current selection, so it is set before
    // the hook runs.
    GetGrid()->GetDropDownListBox()->SetCurSel(entry);
    GridDispInfo info;
    info.cell = cell;
    info.text = entries[static_cast<std::size_t>(entry)];
    OnGridSelListItem(info, cell);
    return true;
}

std::size_t CVPartVSheet::TextBytesAt(int row, int col) const
{
    const GridCellInfo cell = CellAt(row, col);
    FieldRef ref;
    if (cell.code == 0 || !Resolve(Template(), m_data, m_sheetNo, cell.code, ref) || ref.kind != FieldKind::Text)
        return 0;
    return kRecordTextBytes;
}

std::vector<std::string> CVPartVSheet::ListEntriesAt(int row, int col)
{
    return CellListEntries(row, col);
}

bool CVPartVSheet::CommitEdit(int row, int col, const std::string& text)
{
    return EditCellText(row, col, text);
}

bool CVPartVSheet::CommitList(int row, int col, int entry)
{
    return EditCellList(row, col, entry);
}

int CVPartVSheet::OnGridInitList(const GridCellInfo& cell)
{
    GridListBox* list = GetGrid()->GetDropDownListBox();
    int row = 0;
    int col = 0;
    // The editor is looked up at the cell this code has for record 0.
    if (list->GetCount() == 0 && CodeToCell(cell.code, 0, row, col) &&
        EditorAt(row, col) == VstTemplate::Editor::Switch) {
        list->AddString(kSwitchAuto);
        list->AddString(kSwitchManual);
    }
    return 0;
}

void CVPartVSheet::OnGridSelListItem(GridDispInfo&, const GridCellInfo& cell)
{
    // Switch cells store the entry index (0 automatic, 1 manual); the plug-ins store
    // the text of their own list cells.
    if (EditorAt(cell.row, cell.col) != VstTemplate::Editor::Switch)
        return;
    // The index is stored as its text, "0" or "1", which SetPartField parses as a number.
    const int selected = GetGrid()->GetDropDownListBox()->GetCurSel();
    if (selected >= 0)
        SetPartField(RowToRec(cell.row), cell.code, std::to_string(selected));
}

void CVPartVSheet::OnSetText(int, const GridCellInfo& cell, const std::string& text)
{
    SetPartField(RowToRec(cell.row), cell.code, text);
}

void CVPartVSheet::OnSetFixText(const GridCellInfo& cell, const std::string& text)
{
    SetPartField(RowToRec(cell.row), cell.code, text);
}
