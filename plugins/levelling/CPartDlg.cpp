/*
 * Table dialog for the levelling quality table, made of a header sheet, seven page sheets and
 * three part-list sheets shown through eight tabs. Tabs 0–4 show page sheets 2–6 and tabs 5–7 the
 * lists. Choosing a list tab sets the program filter that CurrentList, the search and clear
 * commands and the command state use afterwards. Page sheet 0 sits in the header area and
 * remembers the part's grade after init, part change and load.
 */
#include "plugins/levelling/CPartDlg.h"

#include "hostfw/HostMessages.h"
#include "hostfw/Tab00963Data.h"
#include "hostfw/ctrlpoint/QueryRyoiki.h"
#include "hostfw/gnss/KjnXyda_Nt.h"
#include "plugins/common/EraDate.h"
#include "plugins/common/PluginTable.h"
#include "plugins/levelling/CVSheetPartListX.h"
#include "plugins/levelling/Kjn_Send.h"
#include "plugins/levelling/LevellingAdmission.h"
#include "plugins/levelling/LevellingLock.h"
#include "plugins/levelling/LevellingSettings.h"
#include "plugins/levelling/Mod00963Table.h"
#include "plugins/levelling/XSvyPartVSheet.h"

namespace mod00963 {

namespace {

constexpr int kIdHeader = 9001;
// Page sheets in the table's order with their page types 0 … 6.
constexpr int kPageControls[7] = {9002, 9003, 9004, 9005, 9006, 9007, 9011};
constexpr int kListControls[3] = {9008, 9009, 9010};
// Record types handed to ClearPartList, indexed by list kind.
constexpr int kListTypeData[3] = {7, 8, 9};
// OnUserMessage swallows kMsgUser1, and kMsgReloadPartLists reloads every list.
constexpr unsigned kMsgUser1 = kMsgUser + 1;
constexpr unsigned kMsgReloadPartLists = kMsgUser + 2;
// The first five labels select page sheets 2–6 and the last three the part lists.
constexpr const char* kTabs[8] = {"完全", "論理", "位置", "時間", "主題", "水準網", "手簿", "点検"};

} // namespace

// Each list sheet is built with the kind of its index, so m_lists[k] stays paired with list kind
// k; CurrentList and OnClearPartList rely on that pairing.
CPartDlg::CPartDlg(VCmdData* cmd, std::unique_ptr<CTabParamDB> db, QWidget* parent, int mode)
    : TableDialogFrame(LevellingPluginTable(), cmd, std::move(db), parent, mode, 0)
{
    SetHelpIndex(1);
    m_header = std::make_unique<CSvyPartVSheet>();
    for (auto& page : m_pages)
        page = std::make_unique<XSvyPartVSheet>();
    for (std::size_t k = 0; k < m_lists.size(); ++k)
        m_lists[k] = std::make_unique<CVSheetPartListX>(static_cast<LevellingListKind>(k));
}

CPartDlg::~CPartDlg() = default;

void CPartDlg::DoDataExchange()
{
    TableDialogFrame::DoDataExchange();
    // Page 0 is placed in the header area and the other pages in the page area.
    PlaceSheet(kIdHeader, *m_header, Area::Top);
    PlaceSheet(kPageControls[0], *m_pages[0], Area::Header);
    for (std::size_t page = 1; page < m_pages.size(); ++page)
        PlaceSheet(kPageControls[page], *m_pages[page], Area::Page);
    for (std::size_t k = 0; k < m_lists.size(); ++k)
        PlaceSheet(kListControls[k], *m_lists[k], Area::Page);
}

BOOL CPartDlg::OnInitDialog()
{
    if (!TableDialogFrame::OnInitDialog())
        return 0;
    // Templates are named by sheet number, tab00963_0 to _6 for pages and _7 to _9 for lists.
    // InitSheet is called before "&& loaded", so every sheet is still tried after one fails, and
    // one report covers them all.
    bool loaded = InitSheet(*m_header, "tab00963.vst", 0);
    for (std::size_t page = 0; page < m_pages.size(); ++page) {
        XSvyPartVSheet& sheet = *m_pages[page];
        sheet.SetPageType(static_cast<short>(page));
        loaded = InitSheet(sheet, "tab00963_" + std::to_string(page) + ".vst", static_cast<int>(page)) && loaded;
    }
    for (std::size_t k = 0; k < m_lists.size(); ++k) {
        const int number = static_cast<int>(k) + 7;
        loaded = InitSheet(*m_lists[k], "tab00963_" + std::to_string(number) + ".vst", number, k == 0 ? 3 : 1) && loaded;
    }
    if (!loaded)
        ReportUnreadTemplate();
    for (const auto& list : m_lists)
        m_listCommands->OfferInContextMenu(*list);
    for (const char* label : kTabs)
        AddTab(label);
    m_pages[0]->RememberPartGrade();
    SelectTab(0);
    return 1;
}

void CPartDlg::InitToolBar()
{
    plugcommon::PartListCommands::AddPartCommandButtons(*this);
    m_listCommands = std::make_unique<plugcommon::PartListCommands>(
        *this, std::vector<int>{kCmdSearchExtract, kCmdSearchSelect, kCmdClearList, kCmdQueryArea});
}

// The program filter outlives the part-list tab that set it, so the commands keep
// working on that list.
void CPartDlg::UpdateListCommands()
{
    // Before InitToolBar has created the commands there is nothing to update.
    if (m_listCommands == nullptr)
        return;
    plugcommon::PartListCommandState state;
    state.listCurrent = CurrentList() != nullptr;
    state.readOnly = IsReadOnly();
    m_listCommands->Update(state);
}

// Finds the list whose first admitted program equals the current filter; returns nullptr when no
// list matches.
CVSheetPartListX* CPartDlg::CurrentList() const
{
    for (std::size_t k = 0; k < m_lists.size(); ++k) {
        if (m_programFilter == LevellingAdmission::Programs(static_cast<LevellingListKind>(k))[0])
            return m_lists[k].get();
    }
    return nullptr;
}

// All page sheets except page 0 and all lists are hidden first, then the chosen one is shown. Only
// tab 7 moves focus into its list.
void CPartDlg::OnTabSelChange(int index)
{
    for (std::size_t page = 1; page < m_pages.size(); ++page)
        m_pages[page]->setVisible(false);
    for (const auto& list : m_lists)
        list->setVisible(false);
    if (index >= 0 && index <= 4) {
        // Tab 0 maps to page 2 and tab 4 to page 6.
        XSvyPartVSheet& page = *m_pages[static_cast<std::size_t>(index + 2)];
        page.setVisible(true);
        page.setFocus();
    } else if (index >= 5 && index <= 7) {
        const std::size_t k = static_cast<std::size_t>(index - 5);
        m_lists[k]->setVisible(true);
        if (index == 7)
            m_lists[k]->setFocus();
        m_programFilter = LevellingAdmission::Programs(static_cast<LevellingListKind>(k))[0];
    }
    UpdateListCommands();
}

int CPartDlg::ChangePart(long recNo)
{
    const int result = TableDialogFrame::ChangePart(recNo);
    // The grade is remembered again after switching to another record.
    m_pages[0]->RememberPartGrade();
    return result;
}

int CPartDlg::OnLoadPart(DWORD flag)
{
    const int result = TableDialogFrame::OnLoadPart(flag);
    // On a successful load with flag 0, the part's defaults are filled from the settings using
    // coordinates.GetZno() and today's era date.
    if (result != 0 && flag == 0) {
        Tab00963Data* data = PartDataAs<Tab00963Data>();
        const KjnXyda_Nt coordinates;
        if (data != nullptr)
            LevellingSettings::LoadDefaults(*data, coordinates.GetZno(), plugcommon::FormatTodayEraDate());
    }
    if (result != 0 && m_pages[0] != nullptr)
        m_pages[0]->RememberPartGrade();
    return result;
}

// The settings files take the part's texts only after the part itself was saved and
// every record could be read; a failed save leaves them untouched.
int CPartDlg::OnSavePart()
{
    return SavePartThenSettings([this](std::string& error) {
        const Tab00963Data* data = PartDataAs<Tab00963Data>();
        return data == nullptr || LevellingSettings::Save(*data, error);
    });
}

// Clears the list that matches the program filter, passing the record type of its kind; with no
// matching list nothing happens.
void CPartDlg::OnClearPartList()
{
    CVSheetPartListX* list = CurrentList();
    if (list == nullptr)
        return;
    ClearPartList(*list, kListTypeData[static_cast<int>(list->Kind())]);
}

void CPartDlg::ReloadPartLists()
{
    for (const auto& list : m_lists)
        list->ReloadPartData();
}

BOOL CPartDlg::OnCommand(int id)
{
    // Searches use the current list's program filter in a 0-terminated array and check each found
    // part through the list. Found parts are added under the code of the template's first cell, or
    // 0 when the template has no cells. The listed parts are taken before adding, so a report of
    // none added explains each part against the list as it was.
    if (id == kCmdSearchExtract || id == kCmdSearchSelect) {
        CVSheetPartListX* list = CurrentList();
        if (list == nullptr)
            return 1;
        const short programs[] = {m_programFilter, 0};
        const std::vector<DWORD> found =
            SearchParts(id, programs, [list](DWORD part) { return list->CheckSearchedPart(part); });
        const DWORD column = list->Template().Cells().empty() ? 0 : list->Template().Cells()[0].code;
        const plugcommon::ListedParts listed = list->Listed();
        const int added = list->AddParts(found, column);
        list->ReloadPartData();
        if (added > 0)
            SetChanged(true);
        else
            ReportNoneAdded(found, [list, column, &listed](DWORD part) {
                return list->WhyNotAdded(part, column, listed);
            });
        return 1;
    }
    if (id == kCmdClearList) {
        OnClearPartList();
        return 1;
    }
    if (id == kCmdQueryArea) {
        QueryRyoiki(this, 1);
        return 1;
    }
    return TableDialogFrame::OnCommand(id);
}

bool CPartDlg::PressButton(int id)
{
    // Part-list commands pressed as buttons take the same path through OnCommand as menu commands.
    if (IsPartListCommand(id))
        return OnCommand(id) != 0;
    return TableDialogFrame::PressButton(id);
}

long CPartDlg::OnVmsgVpvsnFieldChange(CVPartVSheet* sheet, const FieldChange& change)
{
    auto* page = dynamic_cast<XSvyPartVSheet*>(sheet);
    // When a switch cell on the positional page stores a changed value, that page's grid is
    // redrawn; the frame still handles the change afterwards.
    if (page != nullptr && page->GetPageType() == kPagePositional && change.stored == 1 && change.changed != 0 &&
        LevellingLock::IsSwitchCell(change.cell.code))
        page->RedrawGrid();
    return TableDialogFrame::OnVmsgVpvsnFieldChange(sheet, change);
}

long CPartDlg::OnUserMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (message == kMsgUser1)
        return 0;
    if (message == kMsgReloadPartLists) {
        ReloadPartLists();
        return 0;
    }
    return TableDialogFrame::OnUserMessage(message, wParam, lParam);
}

void CPartDlg::RunCsvCommand(const PartData& copy)
{
    // The export works from the copy of the part it is given.
    ExportLevellingCsv(copy);
}

} // namespace mod00963
