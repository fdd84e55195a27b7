/*
 * Tests the host part dialog end to end on a temporary part system. SetUp stores parts 1 and 2 of
 * program 519, each with an F1 name, and parts 10 and 11 of programs 628 and 631. It makes that
 * system current and writes two sheet templates: a list column on R3 and a header row on F1. Each
 * test builds a Dialog over them, drives it, and checks the stored part, the dialog registry or
 * the part search.
 */
#include "HostTestSupport.h"

#include "hostfw/CTab00519DB.h"
#include "hostfw/CVApp.h"
#include "hostfw/CVPartDlg.h"
#include "hostfw/CVSheetPartList.h"
#include "hostfw/PartSystem.h"
#include "hostfw/SvySrch.h"
#include "hostfw/Tab00519Data.h"
#include "hostfw/VCmdData.h"

#include <QCoreApplication>
#include <QAction>
#include <QPointer>
#include <QToolBar>

namespace {

class PartDialogTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        std::string error;
        auto system = PartSystem::Open(Root() / "ps.db", true, error);
        ASSERT_TRUE(system) << error;
        // Parts 1 and 2 are named 製品1 and 製品2, the texts the header sheet shows in row 0, column
        // 1.
        for (DWORD address : {1u, 2u}) {
            Tab00519Data part(PartData(519, address));
            PartRecord f1 = part.NewRecord("F1");
            f1.SetText(0, "製品" + std::to_string(address));
            part.Put_F1(f1);
            ASSERT_TRUE(system->StorePart(part, error));
        }
        ASSERT_TRUE(system->StorePart(PartData(628, 10), error));
        ASSERT_TRUE(system->StorePart(PartData(631, 11), error));
        PeldaGetApp().SetCurPartSysNo(PeldaGetApp().AddPartSystem(std::move(system), "t"));
        // The list column is written as 00E60000, the same value the tests pass as the column to
        // AddPart.
        WriteFile("p/list.vst", "kind list\ncol 厳密網\tR3\t0\t00E60000\tpart\n");
        WriteFile("p/head.vst", "kind plain\nrow 製品名\tF1\t0\t0FFF0D0C\ttext\n");
        PeldaGetApp().SetPluginDataDir(Root() / "p");
    }

    // A dialog with the header sheet and one part list.
    class Dialog : public CSvyPartDlg {
    public:
        Dialog(VCmdData* cmd)
            : CSvyPartDlg(cmd, std::make_unique<CTab00519DB>(GetCurrentPartSystem()), 26000, nullptr, 33, 0x301, 0)
        {
        }
        BOOL OnInitDialog() override
        {
            // When the base initialisation fails, neither sheet loads its template.
            if (!CSvyPartDlg::OnInitDialog())
                return 0;
            header.LoadTemplate("head.vst");
            header.Init(GetCmdData(), &GetPartData(), 0);
            list.LoadTemplate("list.vst");
            list.Init(GetCmdData(), &GetPartData(), 10);
            return 1;
        }
        void DoDataExchange() override
        {
            DDX_VSheet(9002, header);
            DDX_VSheet(9008, list);
        }
        CSvyPartVSheet header;
        CVSheetPartList list{2};
    };
};

TEST_F(PartDialogTest, EditsSaveOnOkAndTheDialogGoesAway)
{
    VCmdData cmd(519, 1);
    QPointer<Dialog> dialog = new Dialog(&cmd);
    ASSERT_EQ(dialog->Create(), 1);
    EXPECT_EQ(PeldaGetApp().PartDialogs().size(), 1u);
    EXPECT_FALSE(dialog->IsChanged());
    EXPECT_EQ(dialog->header.DisplayText(0, 1), "製品1");
    ASSERT_TRUE(dialog->header.EditCellText(0, 1, "新しい製品"));
    EXPECT_TRUE(dialog->IsChanged());
    EXPECT_TRUE(dialog->list.AddPart(10, 0x00E60000));
    EXPECT_TRUE(dialog->list.AddPart(11, 0x00E60000));
    EXPECT_EQ(dialog->list.RowCount(), 3) << "two parts and the row that adds";
    EXPECT_TRUE(dialog->PressButton(CVPartDlg::kIdOk));
    // Closing with OK deletes the dialog only later; flushing the deferred deletes lets the
    // QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(PeldaGetApp().PartDialogs().empty());

    Tab00519Data stored;
    ASSERT_TRUE(CTab00519DB(GetCurrentPartSystem()).Get(1, stored, 0));
    PartRecord f1;
    stored.Get_F1(f1);
    EXPECT_EQ(f1.Text(0), "新しい製品");
    // The two parts added to the list were stored as two R3 records.
    EXPECT_EQ(stored.Get_R3Cnt(), 2);
}

TEST_F(PartDialogTest, PartsAddedInOnePassFillTheEmptyRowsLikeOneByOne)
{
    VCmdData cmd(519, 1);
    auto* dialog = new Dialog(&cmd);
    ASSERT_EQ(dialog->Create(), 1);
    constexpr DWORD kColumn = 0x00E60000;
    ASSERT_TRUE(dialog->list.AddPart(10, kColumn));
    ASSERT_TRUE(dialog->list.AddPart(11, kColumn));
    ASSERT_TRUE(dialog->list.AddPart(10, kColumn));
    // Clearing row 1 leaves the rows as 10, empty, 10.
    ASSERT_TRUE(dialog->list.SetPartField(1, kColumn, "0"));   // a hole in the middle
    // Trace: 11 fills the empty row 1, 0 is refused, and 10 and 11 are appended as rows 3 and 4,
    // giving 10, 11, 10, 10, 11.
    EXPECT_EQ(dialog->list.AddPartsInColumns({{11, kColumn}, {0, kColumn}, {10, kColumn}, {11, kColumn}}), 3)
        << "address 0 is refused";
    std::vector<std::string> texts;
    for (int rec = 0; rec < 5; ++rec) {
        std::string text;
        dialog->list.GetPartField(rec, kColumn, text);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "11", "10", "10", "11"}));
    EXPECT_EQ(dialog->list.RowCount(), 6) << "five parts and the row that adds";
    PeldaGetApp().CloseAllPartDialogs();
}

TEST_F(PartDialogTest, ReadOnlyDialogNeverSavesAndNavigationLoadsTheNextPart)
{
    VCmdData cmd(519, 1);
    auto* dialog = new Dialog(&cmd);
    ASSERT_EQ(dialog->Create(), 1);
    // Only parts 1 and 2 are of program 519. From part 1 the command loads part 2, and from part 2
    // it finds none, even though parts 10 and 11 exist.
    ASSERT_TRUE(dialog->OnCommand(CVPartDlg::kCmdNextPart));
    EXPECT_EQ(dialog->GetPartData().GetAddress(), 2u);
    EXPECT_EQ(dialog->header.DisplayText(0, 1), "製品2");
    EXPECT_FALSE(dialog->OnCommand(CVPartDlg::kCmdNextPart)) << "no part after the last";
    dialog->SetReadOnly(true);
    dialog->header.EditCellText(0, 1, "変更");
    // A read-only dialog answers 0 on save, and the store still holds the old name, as checked
    // below.
    EXPECT_EQ(dialog->OnSavePart(), 0);
    Tab00519Data stored;
    ASSERT_TRUE(CTab00519DB(GetCurrentPartSystem()).Get(2, stored, 0));
    PartRecord f1;
    stored.Get_F1(f1);
    EXPECT_EQ(f1.Text(0), "製品2");
    PeldaGetApp().CloseAllPartDialogs();
}

// A dialog lays out its own command bar: the buttons in the order added, in groups.
TEST_F(PartDialogTest, TheCommandBarKeepsTheOrderAndGroupsItWasGiven)
{
    class Ordered : public Dialog {
    public:
        using Dialog::Dialog;
        void InitToolBar() override
        {
            for (const int id : {CVPartDlg::kCmdFirstPart, CVPartDlg::kCmdLastPart, CVPartDlg::kCmdPrevPart,
                                 CVPartDlg::kCmdNextPart})
                AddCmdButton(id);
            AddCmdSeparator();
            for (const int id : {CVPartDlg::kCmdCalcReg, CVPartDlg::kCmdRevert, CVPartDlg::kCmdPartInfo})
                AddCmdButton(id);
        }
    };
    VCmdData cmd(519, 1);
    auto* dialog = new Ordered(&cmd);
    ASSERT_EQ(dialog->Create(), 1);
    const auto* bar = dialog->findChild<QToolBar*>("commandBar");
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    for (const QAction* action : bar->actions())
        shown << (action->isSeparator() ? QString("|") : action->text());
    EXPECT_EQ(shown.join(" ").toStdString(), "先頭のパート 最後のパート 前のパート 次のパート | 計算登録 元に戻す パート情報");
    PeldaGetApp().CloseAllPartDialogs();
}

TEST_F(PartDialogTest, NewPartGetsAnAddressWhenSaved)
{
    // Address 0 opens a new part, which counts as changed as soon as the dialog is created.
    VCmdData cmd(519, 0);
    auto* dialog = new Dialog(&cmd);
    ASSERT_EQ(dialog->Create(), 1);
    EXPECT_TRUE(dialog->IsChanged());
    ASSERT_TRUE(dialog->OnSavePart());
    // The expected 12 is one past 11, the highest address in the store.
    EXPECT_EQ(cmd.GetPartAddress(), 12u);
    PeldaGetApp().CloseAllPartDialogs();
}

TEST_F(PartDialogTest, AMissingPartRefusesToOpen)
{
    VCmdData cmd(519, 99);
    auto dialog = std::make_unique<Dialog>(&cmd);
    EXPECT_EQ(dialog->Create(), 0);
    EXPECT_TRUE(PeldaGetApp().PartDialogs().empty());
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("パートを読み込めません。"), std::string::npos);
}

TEST_F(PartDialogTest, PartSearchKeepsThePartsTheTestAdmits)
{
    const short programs[] = {628, 0};
    const auto found = SvySrchExtract(nullptr,
                                      [](DWORD, WORD program, const short* list) {
                                          // The list passed to the extract does not filter by
                                          // itself; this test admits only program 628, so of the
                                          // stored parts only part 10 passes.
                                          return program == static_cast<WORD>(list[0]) ? 1 : 0;
                                      },
                                      programs, 4096, nullptr, nullptr);
    EXPECT_EQ(found, std::vector<DWORD>{10});
    // The select list offers as many as the limit; the person takes every one.
    std::size_t offered = 0;
    SetSvySrchPickHook([&offered](const std::vector<SvySrchPart>& parts) -> std::optional<std::vector<DWORD>> {
        offered = parts.size();
        std::vector<DWORD> all;
        for (const SvySrchPart& part : parts)
            all.push_back(part.address);
        return all;
    });
    // Four active parts exist, but with a limit of 2 the pick hook is offered only two.
    EXPECT_EQ(SvySrchSelectList(nullptr, nullptr, nullptr, 2, nullptr, nullptr).size(), 2u) << "the limit";
    // The hook is cleared so that later searches use the default pick.
    SetSvySrchPickHook({});
    EXPECT_EQ(offered, 2u);
}

TEST_F(PartDialogTest, PartSearchLeavesOutPartsSwitchedOff)
{
    std::string error;
    PartData off(628, 12);
    // Part 12 of program 628 is stored switched off; both the extract and the select list must
    // leave it out.
    off.SetActive(false);
    ASSERT_TRUE(GetCurrentPartSystem()->StorePart(off, error)) << error;
    const short programs[] = {628, 0};
    const auto admitAll = [](DWORD, WORD, const short*) { return 1; };
    // With a test that admits every part, the extract returns all active parts whatever their
    // program, so the program list alone does not filter.
    EXPECT_EQ(SvySrchExtract(nullptr, admitAll, programs, 4096, nullptr, nullptr), (std::vector<DWORD>{1, 2, 10, 11}));
    std::vector<DWORD> offered;
    SetSvySrchPickHook([&offered](const std::vector<SvySrchPart>& parts) -> std::optional<std::vector<DWORD>> {
        for (const SvySrchPart& part : parts)
            offered.push_back(part.address);
        return offered;
    });
    EXPECT_EQ(SvySrchSelectList(nullptr, admitAll, programs, 4096, nullptr, nullptr),
              (std::vector<DWORD>{1, 2, 10, 11}));
    SetSvySrchPickHook({});
    EXPECT_EQ(offered, (std::vector<DWORD>{1, 2, 10, 11}));
}

} // namespace
