// The control-point table dialog as a person works it: grade, coordinate system and
// network kind chosen by name, part numbers typed into the part lists, and the
// part-list commands from the command bar and the lists' context menu. Real key and
// mouse events on a shown, active dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>

#include "hostfw/CTab00519DB.h"
#include "hostfw/CVPartDocument.h"
#include "hostfw/ctrlpoint/QueryRyoiki.h"
#include "plugins/ctrlpoint/CPartDlg.h"
#include "plugins/ctrlpoint/ControlPointPartList.h"
#include "plugins/ctrlpoint/ControlPointRecords.h"
#include "plugins/ctrlpoint/PositionalLock.h"
#include "tests/plugins/common/PersonActions.h"

namespace mod00519 {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new plugtest::QtEnvironment);

constexpr DWORD kCellZone = 0x01C40361u;
constexpr DWORD kCell628 = 0x0236011Cu;
constexpr DWORD kCell631 = 0x0236012Cu;
constexpr DWORD kCellListFirst = 0x0236010Cu;
constexpr DWORD kCellHeightRoute = 0x0236020Cu;
constexpr int kHeader = 9002;
constexpr int kNetworkPage = 9003;

class ControlPointPersonTest : public plugtest::PersonDialogTest<CPartDlg, CTab00519DB> {
protected:
    void Open(const std::string& fixture = "strict-network.json") { OpenShown("ctrlpoint", 519, 33, fixture); }
};

TEST_F(ControlPointPersonTest, HeaderCodesAreShownAndChosenByName)
{
    Open();
    EXPECT_EQ(Shown(kHeader, kCellGrade), "2級基準点");
    QComboBox* combo = plugtest::OpenEditor<QComboBox>(Sheet(kHeader), kCellGrade);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    EXPECT_EQ(entries, (QStringList{"1級基準点", "2級基準点", "3級基準点", "4級基準点"}));
    QTest::keyClick(combo, Qt::Key_Escape);

    ASSERT_TRUE(plugtest::PickEntry(Sheet(kHeader), kCellZone, 8));
    EXPECT_EQ(Record("F1").Short(rec::kF1Zone), 9);
    EXPECT_EQ(Shown(kHeader, kCellZone), "平面直角座標系 Ⅸ系");
    EXPECT_FALSE(Edit(kHeader, kCellZone, "-3"));
    EXPECT_FALSE(Edit(kHeader, kCellGrade, "5"));   // the form knows 1級 to 4級 only
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(Record("F1").Short(rec::kF1Grade), 2);
}

// Declining keeps grade 2 and the chosen parts; accepting drops the networks and the
// check calculations and keeps the check surveys.
TEST_F(ControlPointPersonTest, GradeChoiceAsksBeforeDroppingChosenParts)
{
    Open();
    m_answers = {kIdNo};
    ASSERT_TRUE(plugtest::PickEntry(Sheet(kHeader), kCellGrade, 0));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(Record("F1").Short(rec::kF1Grade), 2);
    EXPECT_EQ(Shown(kHeader, kCellGrade), "2級基準点");
    EXPECT_EQ(Record("FR1").Dword(0), 10u);
    m_answers = {kIdYes};
    ASSERT_TRUE(plugtest::PickEntry(Sheet(kHeader), kCellGrade, 2));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(Record("F1").Short(rec::kF1Grade), 3);
    EXPECT_EQ(Record("FR1").Dword(0), 0u);
    EXPECT_EQ(Rows("R4"), 0u);
    EXPECT_EQ(Rows("R3"), 2u);
}

TEST_F(ControlPointPersonTest, NetworkKindChosenByNameSwapsTheList)
{
    Open();
    ClickTab(5);
    EXPECT_EQ(Shown(kNetworkPage, kCellNetworkKind), "厳密網");
    ASSERT_TRUE(plugtest::PickEntry(Sheet(kNetworkPage), kCellNetworkKind, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(Record("F2").Short(rec::kF2NetworkKind), 2);
    ASSERT_NE(m_dialog->CurrentList(), nullptr);
    EXPECT_EQ(m_dialog->CurrentList()->Kind(), PartListKind::SingleRoute);
    EXPECT_TRUE(m_dialog->CurrentList()->isVisible());
    EXPECT_FALSE(Command(CPartDlg::kCmdBoardUpdate)->isEnabled()) << "the single-route list imports no boards";
}

struct TypedPart {
    const char* fixture;
    int tab;
    int control;
    DWORD code;
    int rec;
    const char* typed;
    const char* says;
};

class TypedPartTest : public ControlPointPersonTest, public ::testing::WithParamInterface<TypedPart> {};

// A number typed into a part list passes the rules a searched part passes: the cell's
// program, the table's grade, no check survey twice.
TEST_P(TypedPartTest, RefusedWithTheReason)
{
    const TypedPart& c = GetParam();
    Open(c.fixture);
    ExpectTypedPartRefused(c.tab, c.control, c.code, c.rec, c.typed, c.says);
}

INSTANTIATE_TEST_SUITE_P(Lists, TypedPartTest, ::testing::Values(
    TypedPart{"strict-network.json", 5, 9008, kCell628, 0, "60", "プログラム684"},   // a height route as the 628
    TypedPart{"strict-network.json", 5, 9008, kCell628, 0, "11", "プログラム631"},   // the 631 in the 628 cell
    TypedPart{"strict-network.json", 5, 9008, kCell631, 0, "999", "パート999はありません"},
    TypedPart{"strict-network.json", 7, 9010, kCellListFirst, 2, "31", "既に一覧にあります"},
    TypedPart{"strict-network.json", 7, 9010, kCellListFirst, 2, "50", "プログラム687"},
    TypedPart{"strict-network.json", 7, 9010, kCellListFirst, 2, "999", "パート999はありません"},
    TypedPart{"strict-network.json", 6, 9013, kCellListFirst, 2, "60", "プログラム684"},   // height in the horizontal column
    TypedPart{"strict-network.json", 6, 9013, kCellHeightRoute, 2, "50", "プログラム687"},
    TypedPart{"strict-network.json", 6, 9013, kCellHeightRoute, 2, "999", "パート999はありません"},
    TypedPart{"wrong-grade.json", 6, 9013, kCellListFirst, 2, "52", "等級区分"},
    TypedPart{"arbitrary-network.json", 5, 9009, kCell628, 0, "1", "プログラム519"}));   // the table itself

TEST_F(ControlPointPersonTest, TypedPartOfTheCellsProgramIsTaken)
{
    Open();
    ClickTab(6);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    CVPartVSheet& calcs = dynamic_cast<CVPartVSheet&>(Sheet(9013));
    ASSERT_TRUE(plugtest::TypeIntoCell(calcs, kCellHeightRoute, "61", 0));
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_EQ(Rows("R4"), 1u);
    EXPECT_EQ(Record("R4").Dword(1), 61u);
}

using plugtest::WrongProgram;
using Spelled = plugtest::SpelledPart;
using SpelledPartTest = plugtest::SpelledPartTestOf<ControlPointPersonTest>;

// A typed part number is checked as the cell reads it: "+30", " 30 " and "030" are
// stored, or refused with the same message, exactly as "30" is; full-width digits are no
// number. What OK stores is what was checked, the check calculations re-paired.
TEST_P(SpelledPartTest, IsStoredExactlyWhenItsPlainFormIs)
{
    const auto& [c, spelling] = GetParam();
    Open(c.fixture);
    ExpectSpelledPartStored(c, spelling);
}

// strict-network.json: 観測網 the strict networks 10 (628) and 11 (631), 点検測量 the
// handbooks 30 and 31 (681), 点検計算 50/61 and 51/60 (687/684); wrong-grade.json lists
// 50/60 and 52/62 and leaves the routes 51 and 61 of the grade; the arbitrary network 20
// (622) and the single route 25 (625) stand in lists of their own.
INSTANTIATE_TEST_SUITE_P(
    Lists, SpelledPartTest,
    ::testing::Combine(
        ::testing::Values(
            Spelled{"handbooksTwice", "strict-network.json", 7, 9010, kCellListFirst, 2, "30",
                    "パート30は既に一覧にあります。", "R3", {{30}, {31}}},
            Spelled{"handbooksStrictNetwork", "strict-network.json", 7, 9010, kCellListFirst, 2, "10",
                    WrongProgram("10", "628", "681"), "R3", {{30}, {31}}},
            Spelled{"handbooksTheSame", "strict-network.json", 7, 9010, kCellListFirst, 1, "31", "", "R3",
                    {{30}, {31}}},
            Spelled{"checkCalcsTwice", "strict-network.json", 6, 9013, kCellListFirst, 2, "50",
                    "パート50は既に一覧にあります。", "R4", {{50, 61}, {51, 60}}},
            Spelled{"checkCalcsHeightAsHorizontal", "strict-network.json", 6, 9013, kCellListFirst, 2, "60",
                    WrongProgram("60", "684", "687"), "R4", {{50, 61}, {51, 60}}},
            Spelled{"checkCalcsHeightTwice", "strict-network.json", 6, 9013, kCellHeightRoute, 2, "61",
                    "パート61は既に一覧にあります。", "R4", {{50, 61}, {51, 60}}},
            Spelled{"checkCalcsHandbook", "strict-network.json", 6, 9013, kCellListFirst, 2, "30",
                    WrongProgram("30", "681", "687"), "R4", {{50, 61}, {51, 60}}},
            Spelled{"checkCalcsNewHorizontal", "wrong-grade.json", 6, 9013, kCellListFirst, 2, "51", "", "R4",
                    {{50, 60}, {52, 62}, {51, 0}}},
            Spelled{"checkCalcsNewHeight", "wrong-grade.json", 6, 9013, kCellHeightRoute, 2, "61", "", "R4",
                    {{50, 60}, {52, 62}, {0, 61}}},
            Spelled{"strict631In628", "strict-network.json", 5, 9008, kCell628, 0, "11",
                    WrongProgram("11", "631", "628"), "FR1", {{10, 11}}},
            Spelled{"strictHandbookIn631", "strict-network.json", 5, 9008, kCell631, 0, "30",
                    WrongProgram("30", "681", "631"), "FR1", {{10, 11}}},
            Spelled{"strictTheSame", "strict-network.json", 5, 9008, kCell628, 0, "10", "", "FR1", {{10, 11}}},
            Spelled{"strictEmptied", "strict-network.json", 5, 9008, kCell631, 0, "0", "", "FR1", {{10, 0}}},
            Spelled{"arbitraryTheTable", "arbitrary-network.json", 5, 9009, kCell628, 0, "1",
                    WrongProgram("1", "519", "622・625"), "FR2", {{20}}},
            Spelled{"arbitraryTheSame", "arbitrary-network.json", 5, 9009, kCell628, 0, "20", "", "FR2", {{20}}},
            Spelled{"singleRouteTheTable", "single-route.json", 5, 9012, kCell628, 0, "1",
                    WrongProgram("1", "519", "622・625"), "FR3", {{25}}}),
        ::testing::ValuesIn(plugtest::kPartSpellings)),
    plugtest::SpelledPartName);

TEST_F(ControlPointPersonTest, CommandBarKeepsTheHostsOrderThenThePartListCommands)
{
    Open();
    EXPECT_EQ(CommandBarTexts(), (QStringList{"先頭のパート", "最後のパート", "前のパート", "次のパート", "|", "計算登録", "元に戻す",
                                  "パート情報", "|", "抽出検索", "一覧選択", "一覧クリア", "領域指定", "ボード取込"}));
}

struct Enabling {
    int tab;
    bool ticked;          // 点検測量結果を出力する
    bool search;          // search and clear
    bool boards;
};

class EnablingTest : public ControlPointPersonTest, public ::testing::WithParamInterface<Enabling> {};

TEST_P(EnablingTest, CommandsFollowTheCurrentList)
{
    Open();
    if (!GetParam().ticked) {
        ClickTab(7);
        auto* box = m_dialog->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_FALSE(box->isChecked());
    }
    ClickTab(GetParam().tab);
    for (const int id : {CPartDlg::kCmdSearchExtract, CPartDlg::kCmdSearchSelect, CPartDlg::kCmdClearList})
        EXPECT_EQ(Command(id)->isEnabled(), GetParam().search) << id;
    EXPECT_EQ(Command(CPartDlg::kCmdBoardUpdate)->isEnabled(), GetParam().boards);
    EXPECT_TRUE(Command(CPartDlg::kCmdQueryArea)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Tabs, EnablingTest, ::testing::Values(
    Enabling{0, true, false, false},    // a quality-element tab: no list
    Enabling{5, true, true, true},      // the strict network
    Enabling{6, true, true, true},      // the check calculations
    Enabling{7, true, true, false},     // the check surveys
    Enabling{7, false, false, false},   // unticked: the greyed list takes nothing
    Enabling{4, false, false, false}));

TEST_F(ControlPointPersonTest, PartListCommandsFromTheCommandBar)
{
    Open();
    ClickTab(6);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    ASSERT_EQ(Rows("R4"), 0u);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdSearchExtract)));
    EXPECT_EQ(Rows("R4"), 2u);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                   plugtest::kEveryPart));
    EXPECT_EQ(Rows("R4"), 2u);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    PeldaGetApp().GetDocument()->SetBoards(CVPartDocument::kBoardPart, {50, 61, 10, 51, 60});
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdBoardUpdate)));
    EXPECT_EQ(Rows("R4"), 2u);
    const int queries = QueryRyoikiCallCount();
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdQueryArea)));
    EXPECT_EQ(QueryRyoikiCallCount(), queries + 1);
}

TEST_F(ControlPointPersonTest, PartListCommandsFromTheListsContextMenu)
{
    Open();
    ClickTab(7);
    CVSheet& handbooks = Sheet(9010);
    const auto cell = [&] { return plugtest::CellIndex(handbooks, kCellListFirst, 0); };
    QStringList enabled;
    ASSERT_TRUE(plugtest::ChooseFromContextMenu(handbooks, cell(), "一覧クリア", [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->isEnabled())
                enabled << action->text();
    }));
    EXPECT_EQ(enabled, (QStringList{"抽出検索", "一覧選択", "一覧クリア", "領域指定"}));
    EXPECT_EQ(Rows("R3"), 0u);
    ASSERT_TRUE(plugtest::ChooseFromContextMenu(handbooks, cell(), "抽出検索"));
    EXPECT_EQ(Rows("R3"), 2u);
    {
        const plugtest::PartListPicker person(*m_dialog, plugtest::kEveryPart);
        ASSERT_TRUE(plugtest::ChooseFromContextMenu(handbooks, cell(), "一覧選択"));
        EXPECT_TRUE(person.Shown());
    }
    EXPECT_EQ(Rows("R3"), 2u);   // each handbook once
    const int queries = QueryRyoikiCallCount();
    ASSERT_TRUE(plugtest::ChooseFromContextMenu(handbooks, cell(), "領域指定"));
    EXPECT_EQ(QueryRyoikiCallCount(), queries + 1);

    ClickTab(5);
    CVSheet& strict = Sheet(9008);
    ASSERT_TRUE(plugtest::ChooseFromContextMenu(strict, plugtest::CellIndex(strict, kCell628), "一覧クリア"));
    EXPECT_EQ(Record("FR1").Dword(0), 0u);
    PeldaGetApp().GetDocument()->SetBoards(CVPartDocument::kBoardPart, {60, 10});
    ASSERT_TRUE(plugtest::ChooseFromContextMenu(strict, plugtest::CellIndex(strict, kCell628), "ボード取込"));
    EXPECT_EQ(Record("FR1").Dword(0), 10u);
}

// The part numbers of the select list's rows ("パート50　プログラム687…").
std::vector<DWORD> OfferedParts(const QStringList& rows)
{
    std::vector<DWORD> parts;
    for (const QString& row : rows)
        parts.push_back(row.section(QString::fromUtf8("　"), 0, 0).mid(3).toUInt());
    return parts;
}

// The search offers only check calculations of the table's grade (2): the grade-1 and
// grade-3 routes 52 and 62 are left out. A search or a pick of only handbooks the list
// holds already adds nothing, and the person is told why.
TEST_F(ControlPointPersonTest, ASearchOffersOnlyPartsTheListTakesAndSaysWhyWhenNothingIsAdded)
{
    Open("wrong-grade.json");
    ClickTab(6);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    QStringList offered;
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                   plugtest::kEveryPart, &offered));
    EXPECT_EQ(OfferedParts(offered), (std::vector<DWORD>{50, 51, 60, 61})) << offered.join('\n').toStdString();
    EXPECT_EQ(Rows("R4"), 2u);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();

    // The handbooks 30 and 31 are listed already.
    ClickTab(7);
    ASSERT_EQ(Rows("R3"), 2u);
    const std::string held = "一覧に加えたパートはありません。\nパート30は既に一覧にあります。\nパート31は既に一覧にあります。";
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdSearchExtract)));
    EXPECT_EQ(m_shown, std::vector<std::string>{held});
    m_shown.clear();
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                   plugtest::kEveryPart));
    EXPECT_EQ(Rows("R3"), 2u);
    EXPECT_EQ(m_shown, std::vector<std::string>{held});
}

// A part enters a part list once, whether searched (抽出検索), picked (一覧選択) or typed:
// what a person does on each list, the one message they are told, and what OK stores.
struct ListedOnce {
    const char* name;
    const char* fixture;
    int tab;
    int control;
    DWORD code;            // the cell the person works from
    const char* command;   // "抽出検索", "一覧選択" or "" (typed)
    const char* part;      // picked or typed
    int rec;               // the row typed into
    const char* says;      // "" for nothing
    const char* record;
    std::vector<std::vector<DWORD>> stored;   // the record's rows as OK stores them
    friend void PrintTo(const ListedOnce& c, std::ostream* os) { *os << c.name; }
};

class ListedOnceTest : public ControlPointPersonTest, public ::testing::WithParamInterface<ListedOnce> {};

TEST_P(ListedOnceTest, APartIsListedOnceAndTheListSaysWhy)
{
    const ListedOnce& c = GetParam();
    Open(c.fixture);
    const plugtest::QtWarnings warnings;
    ClickTab(c.tab);
    CVSheet& list = Sheet(c.control);
    ASSERT_TRUE(plugtest::ClickCell(list, plugtest::CellIndex(list, c.code)));
    const QString part = QString::fromUtf8(c.part);
    if (std::string(c.command) == "抽出検索") {
        ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdSearchExtract)));
    } else if (std::string(c.command) == "一覧選択") {
        ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                       [&](const QString& row) {
                                                           return row.startsWith(QString::fromUtf8("パート") + part +
                                                                                 QString::fromUtf8("　"));
                                                       }));
    } else {
        ASSERT_TRUE(plugtest::TypeIntoCell(list, c.code, part, c.rec));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // the refused number goes
        QCoreApplication::processEvents();
    }
    if (std::string(c.says).empty())
        EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    else
        EXPECT_EQ(m_shown, std::vector<std::string>{c.says});
    m_shown.clear();
    const PartData stored = PressOk();
    std::vector<std::vector<DWORD>> rows;
    for (std::size_t r = 0; r < stored.RowCount(c.record); ++r) {
        PartRecord row;
        stored.GetRecord(c.record, r, row);
        std::vector<DWORD> fields;
        for (std::size_t f = 0; f < c.stored.front().size(); ++f)
            fields.push_back(row.Dword(f));
        rows.push_back(fields);
    }
    EXPECT_EQ(rows, c.stored);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_TRUE(plugtest::QtWarnings::Seen().empty()) << plugtest::QtWarnings::Seen().front();
}

// strict-network.json: 点検計算 holds 50/61 and 51/60 (routes 50 and 60 share a key, so do
// 51 and 61), 観測網 the strict networks 10 and 11, 点検測量 the handbooks 30 and 31.
INSTANTIATE_TEST_SUITE_P(Lists, ListedOnceTest, ::testing::Values(
    ListedOnce{"checkCalcsSearch", "strict-network.json", 6, 9013, kCellListFirst, "抽出検索", "", 0,
               "一覧に加えたパートはありません。\nパート50は既に一覧にあります。\nパート51は既に一覧にあります。"
               "\nパート60は既に一覧にあります。\nパート61は既に一覧にあります。",
               "R4", {{50, 60}, {51, 61}}},
    ListedOnce{"checkCalcsPick", "strict-network.json", 6, 9013, kCellListFirst, "一覧選択", "50", 0,
               "一覧に加えたパートはありません。\nパート50は既に一覧にあります。", "R4", {{50, 60}, {51, 61}}},
    ListedOnce{"checkCalcsTypedHorizontal", "strict-network.json", 6, 9013, kCellListFirst, "", "51", 2,
               "パート51は既に一覧にあります。", "R4", {{50, 61}, {51, 60}}},
    ListedOnce{"checkCalcsTypedHeight", "strict-network.json", 6, 9013, kCellHeightRoute, "", "60", 2,
               "パート60は既に一覧にあります。", "R4", {{50, 61}, {51, 60}}},
    ListedOnce{"checkCalcsTypedOverAnother", "strict-network.json", 6, 9013, kCellListFirst, "", "50", 1,
               "パート50は既に一覧にあります。", "R4", {{50, 61}, {51, 60}}},
    // wrong-grade.json: 50/60 and 52/62 listed; 51 and 61 are new routes of the grade.
    ListedOnce{"checkCalcsSearchAddsOnlyNewRoutes", "wrong-grade.json", 6, 9013, kCellListFirst, "抽出検索", "", 0, "",
               "R4", {{50, 60}, {52, 62}, {51, 61}}},
    ListedOnce{"handbooksPick", "strict-network.json", 7, 9010, kCellListFirst, "一覧選択", "31", 0,
               "一覧に加えたパートはありません。\nパート31は既に一覧にあります。", "R3", {{30}, {31}}},
    ListedOnce{"strictNetworkSearch", "strict-network.json", 5, 9008, kCell628, "抽出検索", "", 0,
               "一覧に加えたパートはありません。\nパート10は既に一覧にあります。", "FR1", {{10, 11}}},
    ListedOnce{"strictNetworkPick", "strict-network.json", 5, 9008, kCell631, "一覧選択", "11", 0,
               "一覧に加えたパートはありません。\nパート11は既に一覧にあります。", "FR1", {{10, 11}}},
    ListedOnce{"arbitraryNetworkSearch", "arbitrary-network.json", 5, 9009, kCell628, "抽出検索", "", 0,
               "一覧に加えたパートはありません。\nパート20は既に一覧にあります。", "FR2", {{20}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The arbitrary network holds one part (20). With a second network of the grade (23) in
// the part system, 抽出検索 finds both and keeps the chosen one, saying why nothing was
// added; picking the other one from 一覧選択 puts it in its place.
TEST_F(ControlPointPersonTest, ANetworkListKeepsItsNetworkUnlessAnotherIsPicked)
{
    Open("arbitrary-network.json");
    PartData held;
    ASSERT_TRUE(GetCurrentPartSystem()->LoadPart(20, held));
    PartData second(held.GetPrgNo(), 23);
    for (const auto& [name, rows] : held.Records()) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            second.PutRecord(name, r, rows[r]);
    }
    std::string error;
    ASSERT_TRUE(GetCurrentPartSystem()->StorePart(second, error)) << error;
    ClickTab(5);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdSearchExtract)));
    EXPECT_EQ(m_shown, std::vector<std::string>{"一覧に加えたパートはありません。\nパート20は既に一覧にあります。"});
    EXPECT_EQ(Record("FR2").Dword(0), 20u);
    m_shown.clear();
    QStringList offered;
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                   [](const QString& row) { return row.startsWith(QString::fromUtf8("パート23　")); },
                                                   &offered));
    EXPECT_EQ(offered.size(), 2) << offered.join('\n').toStdString();
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_EQ(Record("FR2").Dword(0), 23u);
    EXPECT_EQ(Rows("FR2"), 1u);
}

// The select list shows each row whole, the part's name included: no sideways scrolling.
TEST_F(ControlPointPersonTest, TheSelectListIsAsWideAsItsRows)
{
    Open();
    ClickTab(6);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    int rowsWidth = 0;
    int shownWidth = 0;
    bool scrolls = true;
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect), plugtest::kEveryPart,
                                                   nullptr, [&](QListWidget& list) {
                                                       rowsWidth = list.sizeHintForColumn(0);
                                                       shownWidth = list.viewport()->width();
                                                       scrolls = list.horizontalScrollBar()->isVisible();
                                                   }));
    EXPECT_GT(rowsWidth, 0);
    EXPECT_GE(shownWidth, rowsWidth);
    EXPECT_FALSE(scrolls);
}

// Editing the part lists the way a person does (typing into a new row, Esc on an open
// cell, a pick or 一覧クリア while a cell is open) prints no warning of Qt's item views.
TEST_F(ControlPointPersonTest, EditingThePartListsPrintsNoWarnings)
{
    Open();
    const plugtest::QtWarnings warnings;
    ClickTab(6);
    CVSheet& calcs = Sheet(9013);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    ASSERT_TRUE(plugtest::TypeIntoCell(calcs, kCellListFirst, "50", 0));
    ASSERT_TRUE(plugtest::TypeIntoCell(calcs, kCellHeightRoute, "61", 0));
    ASSERT_TRUE(plugtest::TypeIntoCell(calcs, kCellListFirst, "51", 1));
    EXPECT_EQ(Rows("R4"), 2u);
    auto* line = plugtest::OpenEditor<QLineEdit>(calcs, kCellHeightRoute, 1);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "6");
    QTest::keyClick(line, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_NE(plugtest::OpenEditor<QLineEdit>(calcs, kCellHeightRoute, 1), nullptr);
    ASSERT_TRUE(plugtest::ClickCommandPickingParts(*m_dialog, Command(CPartDlg::kCmdSearchSelect),
                                                   [](const QString& row) { return row.startsWith(QString::fromUtf8("パート60　")); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_EQ(Rows("R4"), 2u);
    EXPECT_EQ(Record("R4", 0).Dword(1), 60u) << "paired by route key";
    EXPECT_EQ(Record("R4", 1).Dword(1), 61u);
    ASSERT_NE(plugtest::OpenEditor<QLineEdit>(calcs, kCellListFirst, 1), nullptr);
    ASSERT_TRUE(plugtest::ClickCommand(*m_dialog, Command(CPartDlg::kCmdClearList)));
    EXPECT_EQ(Rows("R4"), 0u);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_TRUE(plugtest::QtWarnings::Seen().empty()) << plugtest::QtWarnings::Seen().front();
}

} // namespace
} // namespace mod00519
