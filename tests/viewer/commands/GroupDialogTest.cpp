#include "CommandViewFixture.h"

#include "platform/ScriptedMessageBoxes.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/CEditPCloudGroupDlg.h"
#include "viewer/dialogs/BeepHook.h"
#include "viewer/dialogs/DialogRunner.h"

#include "tests/support/ModalDialog.h"
#include "tests/support/PasteText.h"

#include <QTest>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <iterator>

namespace {

constexpr unsigned kRegisterAsGroup = 32835;

using GroupDialogTest = CommandViewTest;

CEditPCloudGroupDlg::Values TwoListed()
{
    CEditPCloudGroupDlg::Values v;
    v.allDisplayNames = {"a", "b 2", "hidden"};
    v.listed = {{"a", "memo a", 0x0000FF}, {"b 2", "memo b", 0x00FF00}};
    v.newGroupColour = 0x123456;
    return v;
}

template <class T>
T* Control(QWidget& dlg, const char* id)
{
    return dlg.findChild<T*>(id);
}

// A group "site" of four points, the first and third selected.
void SelectTwoOfFourPoints(TestView& view)
{
    auto source = std::make_unique<CPCloudMng>();
    for (int i = 0; i < 4; ++i)
        source->AddCloudPoint(static_cast<float>(i), 0.0f, 1.0f, 0, 0.0);
    source->CreateGrid();
    source->m_name = "site";
    view.ModelStore().AddGroup(std::move(source));
    view.BuffersState().pickBuckets = {SelPCloud{0, {0, 2}}};
}

} // namespace

TEST_F(GroupDialogTest, ExistingNeedsTwoListedGroupsAndASelection)
{
    {
        CEditPCloudGroupDlg dlg(nullptr);
        auto v = TwoListed();
        v.listed.pop_back();
        v.preferNewGroup = 0;
        dlg.SetValues(v);
        EXPECT_FALSE(Control<QRadioButton>(dlg, "35202")->isEnabled());
        EXPECT_TRUE(Control<QRadioButton>(dlg, "35201")->isChecked());
    }
    CEditPCloudGroupDlg dlg(nullptr);
    auto v = TwoListed();
    v.preferNewGroup = 0;
    dlg.SetValues(v);
    EXPECT_TRUE(Control<QRadioButton>(dlg, "35202")->isChecked());
    // No entry chosen yet: OK cannot place the points anywhere.
    EXPECT_FALSE(Control<QPushButton>(dlg, "1")->isEnabled());
    Control<QListWidget>(dlg, "35203")->setCurrentRow(1);
    EXPECT_TRUE(Control<QPushButton>(dlg, "1")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(dlg, "35383")->text().toStdString(), "memo b");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto out = dlg.GetValues();
    EXPECT_EQ(out.newGroup, 0);
    EXPECT_EQ(out.listIndex, 1);
    EXPECT_EQ(out.colour, 0x00FF00u);
}

TEST_F(GroupDialogTest, ADuplicateOrEmptyNameKeepsTheDialogOpen)
{
    CEditPCloudGroupDlg dlg(nullptr);
    dlg.SetValues(TwoListed());
    auto* name = Control<QLineEdit>(dlg, "35204");
    name->setText("b 2");
    dlg.accept();
    name->setText("   ");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(Boxes().ShownBoxes().size(), 2u);
    EXPECT_EQ(Boxes().ShownBoxes()[0].text, "\"b 2\" は既に存在しています。");
    EXPECT_EQ(Boxes().ShownBoxes()[1].text, "新規グループ名を入力してください。");
    name->setText(" new ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetValues().name, "new");
    EXPECT_EQ(dlg.GetValues().colour, 0x123456u);
}

TEST_F(GroupDialogTest, TheCommandMovesTheSelectionIntoANewGroup)
{
    SelectTwoOfFourPoints(View());

    tessara::ScopedDialogScript dialogs;
    AnswerUnlocked<CEditPCloudGroupDlg>(*dialogs, View(), [](CEditPCloudGroupDlg::Values& v) {
        EXPECT_EQ(v.allDisplayNames, (std::vector<std::string>{"site"}));
        v.newGroup = 1;
        v.name = "kerb";
        v.memo = "north side";
        v.colour = 0x00AA00;
        return tessara::IDOK;
    });
    Run(kRegisterAsGroup);

    CModelDataMng& store = View().ModelStore();
    ASSERT_EQ(store.GetGroupCount(), 2);
    EXPECT_EQ(store.GetGroup(0)->GetCloudPointSize(), 2);
    const CPCloudMng& added = *store.GetGroup(1);
    EXPECT_EQ(added.m_name, "kerb");
    EXPECT_EQ(added.m_memo, "north side");
    EXPECT_EQ(added.GetCloudPointSize(), 2);
    EXPECT_TRUE(View().BuffersState().pickBuckets.empty());
    EXPECT_EQ(View().m_newGroupOnRegister, 1);
    EXPECT_TRUE(View().CanUndo());
}

// 点群グループ化 run for a selection, the real dialog: "X<TAB>Y<LF>Z" pasted into the
// new group's name, then into its memo, and a character the model file's CP932
// cannot hold pasted into each, reach the edit whole and are refused each time in
// words that say why (the character named by its code); the dialog stays open.
// One line typed over each is taken into the new group.
TEST_F(GroupDialogTest, APastedTabOrLineBreakInTheNameOrMemoIsRefusedAndTheDialogStaysOpen)
{
    SelectTwoOfFourPoints(View());
    const QString tabbed = QStringLiteral("X\tY\nZ");
    struct Step {
        const char* edit;  // pasted into, then "kerb" or "north" typed over it
        QString pasted;
        const char* typed;
        std::string box;
    } steps[] = {
        {"35204", tabbed, "kerb", "新規グループ名に改行やタブなどの制御文字は使用できません。"},
        {"35204", QStringLiteral("kerb\U0001F6A7"), "kerb", "新規グループ名に使用できない文字「🚧」（U+1F6A7）が含まれています。"},
        {"35383", tabbed, "north", "備考に改行やタブなどの制御文字は使用できません。"},
        {"35383", QStringLiteral("north\u2028side"), "north", "備考に使用できない文字（U+2028）が含まれています。"},
    };
    std::vector<std::string> boxes;
    std::vector<bool> openAfterRefusal;
    std::vector<QString> inEdit;
    ASSERT_TRUE(ActInModal<CEditPCloudGroupDlg>([&] { Run(kRegisterAsGroup); }, [&](CEditPCloudGroupDlg& dialog) {
        auto* ok = Control<QPushButton>(dialog, "1");
        for (const Step& step : steps) {
            auto* edit = Control<QLineEdit>(dialog, step.edit);
            PasteInto(*edit, step.pasted);
            inEdit.push_back(edit->text());
            const std::size_t before = Boxes().ShownBoxes().size();
            QTest::mouseClick(ok, Qt::LeftButton);
            openAfterRefusal.push_back(dialog.isVisible());
            boxes.push_back(Boxes().ShownBoxes().size() == before + 1 ? Boxes().ShownBoxes().back().text : "");
            edit->selectAll();
            QTest::keyClicks(edit, step.typed);
        }
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dialog.isVisible())
            dialog.reject();
    }));

    EXPECT_EQ(openAfterRefusal, (std::vector<bool>{true, true, true, true}));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(inEdit.at(i), steps[i].pasted) << i;
        EXPECT_EQ(boxes.at(i), steps[i].box) << i;
    }
    CModelDataMng& store = View().ModelStore();
    ASSERT_EQ(store.GetGroupCount(), 2);
    EXPECT_EQ(store.GetGroup(1)->m_name, "kerb");
    EXPECT_EQ(store.GetGroup(1)->m_memo, "north");
    EXPECT_EQ(store.GetGroup(1)->GetCloudPointSize(), 2);
}

// 点群グループ化, the real dialog: 300 characters pasted as the new group's name
// and as its memo are cut in the edits, with a beep each, to the bytes the model
// file keeps (260 and 255), never splitting a double-byte character; the new group
// takes exactly the texts the edits showed.
TEST_F(GroupDialogTest, ALongPastedNameOrMemoIsCutInTheEditAndKeptAsShown)
{
    SelectTwoOfFourPoints(View());
    std::string name = "a", memo;
    for (int i = 0; i < 299; ++i)
        name += "亜";
    for (int i = 0; i < 300; ++i)
        memo += "m";
    int beeps = 0;
    const std::function<void()> previousBeep = BeepHook::Set([&] { ++beeps; });
    QString shownName, shownMemo;
    ASSERT_TRUE(ActInModal<CEditPCloudGroupDlg>([&] { Run(kRegisterAsGroup); }, [&](CEditPCloudGroupDlg& dialog) {
        auto* nameEdit = Control<QLineEdit>(dialog, "35204");
        auto* memoEdit = Control<QLineEdit>(dialog, "35383");
        PasteInto(*nameEdit, QString::fromStdString(name));
        PasteInto(*memoEdit, QString::fromStdString(memo));
        shownName = nameEdit->text();
        shownMemo = memoEdit->text();
        QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
        if (dialog.isVisible())
            dialog.reject();
    }));
    BeepHook::Set(previousBeep);

    EXPECT_EQ(beeps, 2);
    // "a" and 129 double-byte characters: 259 bytes; the 130th would end at byte 261.
    EXPECT_EQ(shownName.toStdString(), name.substr(0, 1 + 129 * std::string("亜").size()));
    EXPECT_EQ(shownMemo, QString(255, 'm'));
    EXPECT_TRUE(Boxes().ShownBoxes().empty());
    CModelDataMng& store = View().ModelStore();
    ASSERT_EQ(store.GetGroupCount(), 2);
    EXPECT_EQ(store.GetGroup(1)->m_name, shownName.toStdString());
    EXPECT_EQ(store.GetGroup(1)->m_memo, shownMemo.toStdString());
}
