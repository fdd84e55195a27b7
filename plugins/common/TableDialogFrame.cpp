#include "plugins/common/TableDialogFrame.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CTabParamDB.h"
#include "hostfw/CVPartVSheet.h"
#include "hostfw/CVSheet.h"
#include "hostfw/HostMessages.h"
#include "hostfw/PartData.h"
#include "hostfw/SvySrch.h"
#include "hostfw/UiGuard.h"
#include "plugins/common/PartListFilter.h"
#include "plugins/common/PluginTable.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>

namespace plugcommon {

namespace {

constexpr int kDialogResource = 26000;
constexpr const char* kPartsNotAdded = "一覧に加えたパートはありません。";
constexpr DWORD kDialogStyle = 0x301;

} // namespace

TableDialogFrame::TableDialogFrame(const PluginTable& table, VCmdData* cmd, std::unique_ptr<CTabParamDB> db,
                                   QWidget* parent, int mode, int flag)
    : CSvyPartDlg(cmd, std::move(db), kDialogResource, parent, mode, kDialogStyle, flag), m_table(table)
{
    setWindowTitle(QString::fromUtf8(table.caption));
    m_top = new QVBoxLayout();
    m_header = new QVBoxLayout();
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("tab9000");
    // Every tab whole: the dialog grows to the bar's width; only a bar wider than the
    // screen falls back to scroll arrows.
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_page = new QVBoxLayout();
    // The tab strip and the buttons stand still whatever a tab holds: the top and
    // header keep their heights, the page area is as tall as the tallest page (the
    // strut beside it) and takes any room over; a page of fixed rows leaves it below
    // its rows (the end spacer, which takes room only when no sheet of the page grows:
    // the sheets have the stretch).
    m_pageEnd = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_page->addSpacerItem(m_pageEnd);
    m_pageStrut = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* pageRow = new QHBoxLayout();
    pageRow->setSpacing(0);
    pageRow->addLayout(m_page, 1);
    pageRow->addSpacerItem(m_pageStrut);
    BodyLayout()->addLayout(m_top);
    BodyLayout()->addLayout(m_header);
    BodyLayout()->addWidget(m_tabs);
    BodyLayout()->addLayout(pageRow, 1);
    m_csv = new QPushButton(QString::fromUtf8("CSVファイル出力"), this);
    m_csv->setObjectName("button12000");
    ButtonRow()->insertWidget(0, m_csv);
    connect(m_csv, &QPushButton::clicked, this, [this] { OnCsvOutput(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        UiGuard(false, [&] {
            // The page is left only once its cell being edited took its text: a text
            // refused (said again) keeps the page shown, the person at the cell.
            if (!m_selecting && index != m_shownTab && !PageTakesOpenEdits()) {
                const QSignalBlocker blocker(m_tabs);
                m_tabs->setCurrentIndex(m_shownTab);
                return false;
            }
            m_shownTab = index;
            OnTabSelChange(index);
            HoldTallestPage();
            GrowToShowWholePage();
            return true;
        });
    });
    resize(760, 860);
}

TableDialogFrame::~TableDialogFrame() = default;

void TableDialogFrame::GrowToShowWholePage()
{
    // A page with more rows than the last one is shown whole: the dialog grows (never
    // beyond the screen) rather than scroll its rows.
    if (!isVisible())
        return;
    int wanted = sizeHint().height();
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().height() * 9 / 10);
    if (height() < wanted)
        resize(width(), wanted);
}

void TableDialogFrame::showEvent(QShowEvent* event)
{
    HoldTallestPage();
    CSvyPartDlg::showEvent(event);
}

void TableDialogFrame::HoldTallestPage()
{
    // Each page sheet as tall as it will be shown (a sheet of fixed rows is as tall as
    // its rows); the pages that show two sheets at once may still grow the dialog.
    int tallest = 0;
    for (int i = 0; i < m_page->count(); ++i) {
        if (const QWidget* sheet = m_page->itemAt(i)->widget())
            tallest = std::max(tallest, std::clamp(sheet->sizeHint().height(), sheet->minimumHeight(),
                                                   sheet->maximumHeight()));
    }
    if (m_pageStrut->sizeHint().height() == tallest)
        return;
    m_pageStrut->changeSize(0, tallest, QSizePolicy::Fixed, QSizePolicy::Minimum);
    BodyLayout()->invalidate();
}

void TableDialogFrame::PlaceInPage(QWidget& control)
{
    m_page->insertWidget(m_page->indexOf(m_pageEnd), &control, 1);
}

void TableDialogFrame::PlaceSheet(int controlId, CVSheet& sheet, Area area)
{
    if (area == Area::Page)
        PlaceInPage(sheet);
    else
        (area == Area::Top ? m_top : m_header)->addWidget(&sheet);
    DDX_VSheet(controlId, sheet);
}

void TableDialogFrame::AddTab(const std::string& label)
{
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(QString::fromStdString(label));
    int room = m_tabs->sizeHint().width();
    if (const QScreen* screen = this->screen())
        room = std::min(room, screen->availableGeometry().width() * 9 / 10);
    m_tabs->setMinimumWidth(room);
}

int TableDialogFrame::CurrentTab() const
{
    return m_tabs->currentIndex();
}

int TableDialogFrame::TabCount() const
{
    return m_tabs->count();
}

bool TableDialogFrame::SelectTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return false;
    if (m_tabs->currentIndex() == index) {
        m_shownTab = index;
        OnTabSelChange(index);
        HoldTallestPage();
    } else {
        const QScopedValueRollback<bool> selecting(m_selecting, true);
        m_tabs->setCurrentIndex(index);
    }
    return true;
}

bool TableDialogFrame::PageTakesOpenEdits()
{
    for (int i = 0; i < m_page->count(); ++i) {
        auto* sheet = dynamic_cast<CVSheet*>(m_page->itemAt(i)->widget());
        if (sheet != nullptr && sheet->isVisible() && !sheet->CommitOpenEditor())
            return false;
    }
    return true;
}

bool TableDialogFrame::PressButton(int id)
{
    if (id == kIdCsv) {
        if (!m_csv->isEnabled())
            return false;
        OnCsvOutput();
        return true;
    }
    return CSvyPartDlg::PressButton(id);
}

void TableDialogFrame::EnableCsvButton(bool enable)
{
    m_csv->setEnabled(enable);
}

bool TableDialogFrame::IsCsvButtonEnabled() const
{
    return m_csv->isEnabled();
}

void TableDialogFrame::OnCsvOutput()
{
    // The CSV is made from what the dialog shows: a cell being edited takes its text
    // first, and a text refused there (said again) stops the output.
    if (!CommitOpenEditors())
        return;
    try {
        const PartData copy = GetPartData();
        RunCsvCommand(copy);
    } catch (const std::exception& e) {
        HostMessageBox(std::string("CSVファイルを出力できません。\n") + e.what(), m_table.caption,
                       kMbOk | kMbIconHand);
    }
}

bool TableDialogFrame::InitSheet(CVPartVSheet& sheet, const std::string& templateName, int sheetNo, int sizeMode)
{
    const bool loaded = sheet.LoadTemplate(templateName);
    sheet.Init(GetCmdData(), &GetPartData(), sheetNo);
    sheet.AdjustWindowSize(sizeMode);
    return loaded;
}

void TableDialogFrame::ReportUnreadTemplate()
{
    HostMessageBox("シートのテンプレートを読めません。", m_table.caption, kMbOk | kMbIconHand);
}

bool TableDialogFrame::IsPartListCommand(int id)
{
    return id == kCmdQueryArea || id == kCmdClearList || id == kCmdSearchExtract || id == kCmdSearchSelect;
}

std::vector<DWORD> TableDialogFrame::SearchParts(int id, const short* programs, const PartCheck& offerable)
{
    constexpr int kSearchLimit = 4096;
    const SvySrchRefusal refusal = [&offerable](DWORD part) {
        return offerable ? RefusalText(part, offerable(part)) : std::string();
    };
    return id == kCmdSearchExtract ? SvySrchExtract(this, &IsCodeInList, programs, kSearchLimit, refusal)
                                   : SvySrchSelectList(this, &IsCodeInList, programs, kSearchLimit, refusal);
}

void TableDialogFrame::ReportNoneAdded(const std::vector<DWORD>& taken, const PartCheck& check)
{
    if (taken.empty())
        return;
    // The reasons of the first parts; the rest are only counted.
    std::vector<std::string> reasons;
    std::size_t looked = 0;
    for (; looked < taken.size() && reasons.size() < kSvySrchReasonsShown; ++looked) {
        if (std::string why = check ? RefusalText(taken[looked], check(taken[looked])) : std::string(); !why.empty())
            reasons.push_back(std::move(why));
    }
    HostMessageBox(SvySrchReasons(kPartsNotAdded, reasons, reasons.size() + (taken.size() - looked)),
                   kSvySrchCaption, kMbOk | kMbIconInformation);
}

void TableDialogFrame::ClearPartList(CVPartVSheet& list, int typeNo)
{
    GetPartData().ClearTypeData(typeNo);
    list.ReloadPartData();
    if (CBcxGridCtrl* grid = list.GetGrid()) {
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->EnsureRowVisible(1, 0);
    }
    SetChanged(true);
}

int TableDialogFrame::SavePartThenSettings(const std::function<bool(std::string& error)>& saveSettings)
{
    const int result = CSvyPartDlg::OnSavePart();
    if (result == 0)
        return result;
    std::string error;
    if (!saveSettings(error))
        HostMessageBox("設定ファイルを保存できません。\n" + error, m_table.caption, kMbOk | kMbIconHand);
    return result;
}

} // namespace plugcommon
