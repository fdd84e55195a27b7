// The table dialogs of the three built plug-ins, driven as a person drives them: real
// key and mouse events on the grids and their editors, on a part system seeded from
// the examples into a fresh, empty data root.
#include <gtest/gtest.h>

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CPartDB.h"
#include "hostfw/CVApp.h"
#include "hostfw/CVPartDlg.h"
#include "hostfw/CVPartVSheet.h"
#include "hostfw/CVSvyPartPrg.h"
#include "hostfw/FileChooser.h"
#include "hostfw/HostMessages.h"
#include "hostfw/IniFile.h"
#include "hostfw/PartData.h"
#include "hostfw/PartSystem.h"
#include "hostfw/PartSystemSeed.h"
#include "hostfw/PeldaIni.h"
#include "hostfw/VCmdData.h"
#include "platform/BeepHook.h"
#include "platform/Cp932.h"
#include "tests/plugins/PluginTestFixtures.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/ShownText.h"
#include "tests/support/WindowFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new plugtest::QtEnvironment);

// Processes events until ready answers true; the bound only guards against a hang.
bool WaitFor(const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// The message boxes as a person meets them: the real Qt boxes, not recorded answers.
// Each box is answered with a key pressed where the box holds the keyboard, once it is
// on screen; what it said and which button was its default are kept.
class PersonAtTheBoxes {
public:
    struct Seen {
        std::string text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    explicit PersonAtTheBoxes(Qt::Key answer) : m_previous(SetHostMessageHandler({})), m_answer(answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { AnswerOpenBox(); });
        m_poll.start(10);
    }
    ~PersonAtTheBoxes() { SetHostMessageHandler(m_previous); }
    PersonAtTheBoxes(const PersonAtTheBoxes&) = delete;
    PersonAtTheBoxes& operator=(const PersonAtTheBoxes&) = delete;

    const std::vector<Seen>& Boxes() const { return m_seen; }

private:
    void AnswerOpenBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (m_answering || box == nullptr || !box->isVisible())
            return;
        const QScopedValueRollback<bool> answering(m_answering, true);
        Seen seen{box->text().toStdString(), box->standardButton(box->defaultButton())};
        // The box takes the keyboard as a window manager gives it a new window.
        if (!TakeFocus(*box) || QApplication::focusWidget() == nullptr)
            return;
        m_seen.push_back(seen);
        QTest::keyClick(QApplication::focusWidget(), m_answer);
    }

    HostMessageHandler m_previous;
    Qt::Key m_answer;
    QTimer m_poll;
    bool m_answering = false;
    std::vector<Seen> m_seen;
};

struct Plugin {
    const char* name;      // examples/<name>, plugins/<name>
    const char* module;    // the built plug-in
};

constexpr Plugin kLevelling{"levelling", "Mod00963.so"};
constexpr Plugin kControlPoints{"ctrlpoint", "Mod00519.so"};
constexpr Plugin kGnss{"gnss", "Mod04827.so"};

// A cell of a sheet on screen.
struct SheetCell {
    CVPartVSheet* sheet = nullptr;
    int row = 0;
    int col = 0;
    CBcxGridCtrl* Grid() const { return sheet->GetGrid(); }
    QModelIndex Index() const { return Grid()->model()->index(row, col); }
    std::string Text() const { return sheet->DisplayText(row, col); }
};

class TableDialogKeysTest : public plugtest::SeededHostTest {
protected:
    void TearDown() override
    {
        // The plug-in's dialogs go before its code does.
        CVApp::Instance().CloseAllPartDialogs();
        if (m_library != nullptr)
            dlclose(m_library);
        SeededHostTest::TearDown();
    }

    // Seeds examples/<plug-in>/<example> into a fresh data root, loads the built
    // plug-in and opens its table dialog on the example's part, shown and active.
    void Open(const Plugin& plugin, const std::string& example)
    {
        const std::filesystem::path module = std::filesystem::path(TESSARA_TEST_PLUGIN_DIR) / plugin.module;
        SeedHost(plugin.name, "table-keys", example, module.parent_path());
        ASSERT_FALSE(HasFatalFailure());
        RecordMessages(false);
        const QJsonObject edit =
            QJsonDocument::fromJson(QByteArray::fromStdString(plugtest::ReadBytes(
                                        plugtest::SourceDir() / "examples" / plugin.name / example)))
                .object()
                .value("edit")
                .toObject();
        m_program = static_cast<WORD>(edit.value("program").toInt());
        m_cmd = std::make_unique<VCmdData>(m_program, static_cast<DWORD>(edit.value("part").toInteger()));
        CVApp& app = CVApp::Instance();
        m_library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto windowEdit = reinterpret_cast<WindowEditFn>(dlsym(m_library, kExportWindowEdit));
        ASSERT_NE(windowEdit, nullptr);
        ASSERT_EQ(windowEdit(m_cmd.get()), 1);
        ASSERT_FALSE(app.PartDialogs().empty());
        m_dialog = dynamic_cast<CVPartDlg*>(app.PartDialogs().back());
        ASSERT_NE(m_dialog, nullptr);
        m_dialog->adjustSize();
        // Keys go where the focus is: the dialog must be the active window first.
        ASSERT_TRUE(TakeFocus(*m_dialog)) << "the dialog never came on screen";
        m_shown.clear();
    }

    // The cell with the label on a sheet on screen; the tabs are tried in turn until a
    // page shows it.
    SheetCell Find(const std::string& label)
    {
        for (int tab = -1; tab == -1 || m_dialog->SelectTab(tab); ++tab) {
            QCoreApplication::processEvents();
            for (CVPartVSheet* sheet : m_dialog->findChildren<CVPartVSheet*>()) {
                if (!sheet->isVisible())
                    continue;
                for (const VstTemplate::Cell& cell : sheet->Template().Cells()) {
                    SheetCell found{sheet, 0, 0};
                    if (cell.label == label && sheet->CodeToCell(cell.code, 0, found.row, found.col))
                        return found;
                }
            }
        }
        ADD_FAILURE() << "no cell " << label << " on screen";
        return {};
    }

    // Makes the cell the grid's current one, the grid holding the focus.
    void Select(const SheetCell& cell)
    {
        CBcxGridCtrl* grid = cell.Grid();
        grid->scrollTo(cell.Index());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell.Index()).center());
        ASSERT_TRUE(WaitFor([&] { return grid->currentIndex() == cell.Index(); })) << "the cell was not selected";
        ASSERT_TRUE(Focused() != nullptr && grid->hasFocus()) << "the click left the focus elsewhere";
    }

    // Opens the cell's editor with F2 (the grid's edit key) and answers it.
    QWidget* OpenEditor(const SheetCell& cell)
    {
        Select(cell);
        QTest::keyClick(cell.Grid(), Qt::Key_F2);
        QWidget* editor = nullptr;
        EXPECT_TRUE(WaitFor([&] { return EditorOpen(cell) && (editor = cell.Grid()->indexWidget(cell.Index())); }))
            << "no editor opened";
        return editor;
    }

    // Opens the cell's editor as OpenEditor does; the line the person types into (the
    // editor, or its drop-down's line).
    QLineEdit* OpenLine(const SheetCell& cell)
    {
        QWidget* editor = OpenEditor(cell);
        auto* combo = qobject_cast<QComboBox*>(editor);
        return combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
    }
    // After Return on a text given to the cell: refused in words (`refusal`), the
    // editor still open on the text and the cell keeping `before`.
    void ExpectRefused(const SheetCell& cell, const QLineEdit& line, const QString& given, const char* refusal,
                       const std::string& before)
    {
        ASSERT_EQ(m_shown.size(), 1u) << "the text was not refused";
        EXPECT_EQ(m_shown[0], refusal);
        ASSERT_TRUE(EditorOpen(cell)) << "the refused text was thrown away";
        EXPECT_EQ(line.text(), given);
        EXPECT_EQ(cell.Text(), before);
    }

    // The widget of the dialog that has the focus. The dialog is made the active window
    // again first, so a window another program activated in between takes nothing
    // away: the dialog's own focus widget (the grid or its open editor) gets it back.
    QWidget* Focused() const
    {
        if (m_dialog.isNull() || !TakeFocus(*m_dialog))
            return nullptr;
        return QApplication::focusWidget();
    }
    // A key as the person presses it: to the widget that has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = Focused();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, key, modifiers);
    }
    // Plain letters as key clicks, each to where the focus is then (the first key on a
    // selected cell opens its editor, which takes the next ones); Japanese as the input
    // method hands it over: composed, then confirmed.
    void Type(const QString& text)
    {
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (const QChar c : text) {
                QWidget* focus = Focused();
                ASSERT_NE(focus, nullptr) << "nothing has the focus";
                QTest::keyClicks(focus, QString(c));
            }
            return;
        }
        QWidget* focus = Focused();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QInputMethodEvent compose(text, {});
        QApplication::sendEvent(focus, &compose);
        // A grid keeps the focus until the composition is confirmed.
        focus = Focused();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(focus, &commit);
    }

    // A dialog that closed took its sheets along: these ask for it first.
    bool EditorOpen(const SheetCell& cell) const
    {
        return !m_dialog.isNull() && cell.Grid()->indexWidget(cell.Index()) != nullptr;
    }
    bool EditorClosed(const SheetCell& cell) const
    {
        return !m_dialog.isNull() && cell.Grid()->indexWidget(cell.Index()) == nullptr;
    }

    // A text field of the part's F1 record as the part system holds it (what a save stored).
    std::string StoredF1Text(std::size_t field) const
    {
        PartData stored;
        PartRecord f1;
        CPartDB db(GetCurrentPartSystem(), m_program);
        if (!db.Get(m_cmd->GetPartAddress(), &stored, 0) || !stored.GetRecord("F1", 0, f1))
            return "(unreadable)";
        return f1.Text(field);
    }

    void* m_library = nullptr;
    WORD m_program = 0;
    std::unique_ptr<VCmdData> m_cmd;
    QPointer<CVPartDlg> m_dialog;
};

struct DropDownCase {
    Plugin plugin;
    const char* example;
    const char* label;
};

class TypedDropDownTest : public TableDialogKeysTest, public ::testing::WithParamInterface<DropDownCase> {};

// Japanese input is confirmed with Return: what was typed into an editable drop-down is
// what the cell keeps, and Return stays in the grid.
TEST_P(TypedDropDownTest, ReturnStoresTheTypedText)
{
    Open(GetParam().plugin, GetParam().example);
    const SheetCell cell = Find(GetParam().label);
    ASSERT_NE(cell.sheet, nullptr);
    ASSERT_EQ(cell.sheet->EditorAt(cell.row, cell.col), VstTemplate::Editor::List);
    const std::string before = cell.Text();
    QWidget* editor = OpenEditor(cell);
    ASSERT_NE(qobject_cast<QComboBox*>(editor), nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("NEWAREA");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return closed the dialog";
    EXPECT_EQ(cell.Text(), "NEWAREA") << "was " << before;
    EXPECT_TRUE(m_dialog->IsChanged());
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_TRUE(m_dialog->isVisible()) << "Return closed the dialog";
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

INSTANTIATE_TEST_SUITE_P(EveryTable, TypedDropDownTest,
                         ::testing::Values(DropDownCase{kLevelling, "grade1.json", "データ品質適用範囲"},
                                           DropDownCase{kControlPoints, "strict-network.json", "データ品質適用範囲"},
                                           DropDownCase{kGnss, "control_survey.json", "個位置絶対方法"}),
                         [](const auto& info) { return std::string(info.param.plugin.name); });

// The start of an entry is not completed to the entry: what was typed is kept.
TEST_F(TableDialogKeysTest, TheStartOfAnEntryStaysAsTyped)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("データ品質適用範囲");
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(cell));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->findText(QString::fromUtf8("全域")), -1);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QString::fromUtf8("全"));
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(cell.Text(), "全");
}

// Return on a selected cell opens its editor and commits it; it never presses OK, so
// nothing is saved and the dialog stays open.
TEST_F(TableDialogKeysTest, ReturnOnASelectedCellEditsItAndNeverPressesOk)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("総領域");
    ASSERT_NE(cell.sheet, nullptr);
    constexpr std::size_t kArea = 5;   // 総領域 of F1
    const std::string stored = StoredF1Text(kArea);
    Select(cell);
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorOpen(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return on the selected cell pressed OK";
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("AREA2");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return in the editor pressed OK";
    EXPECT_EQ(cell.Text(), "AREA2");
    // Again on the selected cell, now not being edited, and on a cell no one edits.
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorOpen(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return on the selected cell pressed OK";
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    const SheetCell label{cell.sheet, cell.row, 0};
    Select(label);
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(StoredF1Text(kArea), stored) << "Return saved the part";
    EXPECT_EQ(cell.Text(), "AREA2");
}

// Esc with unsaved edits asks; No keeps the dialog and its edits, Yes closes it without
// saving, and the closed dialog is gone from the host's list.
TEST_F(TableDialogKeysTest, EscWithEditsAsksBeforeThrowingThemAway)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("総領域");
    ASSERT_TRUE(cell.sheet->EditCellText(cell.row, cell.col, "捨てるかもしれない値"));
    Select(cell);
    m_answers = {kIdNo};
    Press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_shown.size(), 1u) << "Esc asked nothing";
    EXPECT_NE(m_shown[0].find("保存していない変更"), std::string::npos) << m_shown[0];
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(cell.Text(), "捨てるかもしれない値");

    m_answers = {kIdYes};
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull(); })) << "the dialog stayed";
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_TRUE(CVApp::Instance().PartDialogs().empty());
    EXPECT_EQ(StoredF1Text(5), "○○市全域") << "Esc saved the part";
}

TEST_F(TableDialogKeysTest, EscWithoutEditsClosesAtOnce)
{
    Open(kControlPoints, "strict-network.json");
    ASSERT_FALSE(m_dialog->IsChanged());
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull(); })) << "the dialog stayed";
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(CVApp::Instance().PartDialogs().empty());
}

// Choosing 手入力 in the switch's drop-down unlocks the cell it governs at once: no
// other key or click is needed before the cell can be typed into.
TEST_F(TableDialogKeysTest, ASwitchPickAppliesAtOnce)
{
    Open(kLevelling, "grade1.json");
    const SheetCell toggle = Find("個位置相対要求(自動/手入力)");
    const SheetCell governed = Find("個位置相対要求 手入力値");
    ASSERT_NE(toggle.sheet, nullptr);
    ASSERT_EQ(toggle.Text(), "自動");
    ASSERT_TRUE(governed.sheet->IsCellReadOnly(governed.row, governed.col));
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(toggle));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->itemText(1), QString::fromUtf8("手入力"));
    Press(Qt::Key_Down);   // the next entry, 手入力
    // Checked before any further event runs: the pick itself applied it.
    EXPECT_EQ(toggle.Text(), "手入力");
    EXPECT_FALSE(governed.sheet->IsCellReadOnly(governed.row, governed.col));
    EXPECT_TRUE(governed.Grid()->model()->flags(governed.Index()) & Qt::ItemIsEditable);
    EXPECT_EQ(governed.Index().data(Qt::DisplayRole).toString(), QString::fromUtf8("手入力の相対要求"));
    EXPECT_TRUE(WaitFor([&] { return EditorClosed(toggle); })) << "the pick left the drop-down open";
}

// A pick in the open list (Alt+Down opens it, Down and Return choose) applies the
// same way, and its Return stays in the list.
TEST_F(TableDialogKeysTest, APickInTheOpenListAppliesAtOnce)
{
    Open(kLevelling, "grade1.json");
    const SheetCell toggle = Find("個位置相対要求(自動/手入力)");
    const SheetCell governed = Find("個位置相対要求 手入力値");
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(toggle));
    ASSERT_NE(combo, nullptr);
    Press(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(toggle.Text(), "手入力");
    EXPECT_FALSE(governed.sheet->IsCellReadOnly(governed.row, governed.col));
    EXPECT_TRUE(WaitFor([&] { return EditorClosed(toggle); }));
    EXPECT_TRUE(m_dialog->isVisible());
}

// The drop-down shows each entry whole, however narrow the cell.
TEST_F(TableDialogKeysTest, TheDropDownIsAsWideAsItsLongestEntry)
{
    Open(kLevelling, "grade1.json");
    // The person's list file holds an entry far wider than the cell.
    std::string folder;
    ASSERT_TRUE(PeldaIni::GetPeldaPath(PeldaIni::kSettingsFolder, folder));
    const std::string lists = JoinHostPath(folder, "SuiHyoCmb.ini");
    ASSERT_TRUE(V_WriteProfileInt("SUIHYOCMB", "適用範囲_max", 3, lists));
    ASSERT_TRUE(V_WriteProfileString("SUIHYOCMB", "適用範囲_2", "作業規程の準則に定める精度を満たしていることを確認した地域", lists));
    const SheetCell cell = Find("データ品質適用範囲");
    cell.Grid()->horizontalHeader()->resizeSection(cell.col, 80);
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(cell));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(entry))
            << "cut: " << entry.toStdString();
    }
    combo->hidePopup();
}

} // namespace

namespace {

// On every tab of the control-point and levelling dialogs, each sheet of fixed rows
// shows all its rows with no white below them and no scroll bar.
class GridSizeTest : public TableDialogKeysTest, public ::testing::WithParamInterface<DropDownCase> {};

TEST_P(GridSizeTest, SheetsOfFixedRowsAreAsTallAsTheirRows)
{
    Open(GetParam().plugin, GetParam().example);
    int tabs = 0;
    for (int tab = 0; m_dialog->SelectTab(tab); ++tab, ++tabs) {
        QCoreApplication::processEvents();
        int checked = 0;
        for (CVPartVSheet* sheet : m_dialog->findChildren<CVPartVSheet*>()) {
            if (!sheet->isVisible() || sheet->Template().IsList())
                continue;
            ++checked;
            CBcxGridCtrl* grid = sheet->GetGrid();
            const int rows = grid->verticalHeader()->length();
            EXPECT_FALSE(grid->verticalScrollBar()->isVisible())
                << "tab " << tab << ": rows behind a scroll bar, " << sheet->Template().Cells().front().label;
            EXPECT_GE(grid->viewport()->height(), rows) << "tab " << tab;
            EXPECT_LE(grid->viewport()->height(), rows + 2)
                << "tab " << tab << ": white below the rows of " << sheet->Template().Cells().front().label;
        }
        EXPECT_GE(checked, 2) << "tab " << tab << ": the part line and the header at least";
    }
    EXPECT_GT(tabs, 5);
}

INSTANTIATE_TEST_SUITE_P(PartListTables, GridSizeTest,
                         ::testing::Values(DropDownCase{kLevelling, "grade1.json", ""},
                                           DropDownCase{kControlPoints, "strict-network.json", ""}),
                         [](const auto& info) { return std::string(info.param.plugin.name); });

} // namespace

namespace {

struct RefusedCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;
    const char* refused;   // typed first, refused with a message (a too long text is cut
                           // to its field by these tables, not refused)
    const char* message;
    const char* mended;    // typed instead, and stored
};

class RefusedInputTest : public TableDialogKeysTest, public ::testing::WithParamInterface<RefusedCase> {};

// A text the cell cannot take is refused with the reason, and the editor stays open with
// what was typed, so the person mends it instead of typing it all again.
TEST_P(RefusedInputTest, TheEditorKeepsARefusedText)
{
    Open(GetParam().plugin, GetParam().example);
    const SheetCell cell = Find(GetParam().label);
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    ASSERT_NE(before, GetParam().mended);
    QWidget* editor = OpenEditor(cell);
    ASSERT_NE(editor, nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    const QString refused = QString::fromUtf8(GetParam().refused);
    Type(refused);
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], GetParam().message);
    ASSERT_TRUE(EditorOpen(cell)) << "the refused text was thrown away";
    QWidget* focus = Focused();
    auto* combo = qobject_cast<QComboBox*>(focus);
    auto* line = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), refused);
    EXPECT_EQ(cell.Text(), before);
    // Mended, it is stored.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QString::fromUtf8(GetParam().mended));
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(cell.Text(), GetParam().mended);
    EXPECT_EQ(m_shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInputTest,
    // The coordinate systems and grades are chosen from lists now; a part number is
    // still typed.
    // (wrong-grade.json lists the height route 60, not 61: a part is listed once.)
    ::testing::Values(RefusedCase{"NotANumber", kControlPoints, "wrong-grade.json", "高低路線", "九",
                                  "数値を正しく入力してください。", "61"},
                      RefusedCase{"NotInCp932", kLevelling, "grade1.json", "データ品質適用範囲", "地域한",
                                  "データ品質適用範囲に使用できない文字「한」（U+D55C）が含まれています。", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct TypedOverCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;   // an editable drop-down that holds a text
    const char* typed;
};

class TypingOverTest : public TableDialogKeysTest, public ::testing::WithParamInterface<TypedOverCase> {};

// A key typed on a selected drop-down cell opens it with the key as the start of a new
// text: what the person types replaces the old text, as in a plain cell. F2 opens the
// old text to be mended.
TEST_P(TypingOverTest, TypingReplacesTheTextAndF2EditsIt)
{
    Open(GetParam().plugin, GetParam().example);
    const SheetCell cell = Find(GetParam().label);
    ASSERT_NE(cell.sheet, nullptr);
    ASSERT_EQ(cell.sheet->EditorAt(cell.row, cell.col), VstTemplate::Editor::List);
    const std::string before = cell.Text();
    ASSERT_FALSE(before.empty()) << "the example leaves the cell empty";
    const QString typed = QString::fromUtf8(GetParam().typed);

    Select(cell);
    Type(typed);
    ASSERT_TRUE(WaitFor([&] { return EditorOpen(cell); })) << "typing opened no editor";
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return closed the dialog";
    EXPECT_EQ(cell.Text(), GetParam().typed) << "was " << before;

    QWidget* editor = OpenEditor(cell);
    ASSERT_NE(qobject_cast<QComboBox*>(editor), nullptr);
    Type("+");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(cell.Text(), std::string(GetParam().typed) + "+");
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

INSTANTIATE_TEST_SUITE_P(
    EveryTable, TypingOverTest,
    ::testing::Values(TypedOverCase{"levelling", kLevelling, "grade1.json", "データ品質適用範囲", "NEWAREA"},
                      TypedOverCase{"levellingJapanese", kLevelling, "grade1.json", "データ品質適用範囲", "新しい地区"},
                      TypedOverCase{"ctrlpoint", kControlPoints, "strict-network.json", "データ品質適用範囲", "NEW"},
                      TypedOverCase{"gnss", kGnss, "control_survey.json", "個位置絶対方法", "NEW"}),
    [](const auto& info) { return std::string(info.param.name); });

// How a person opens a cell's editor on the current cell.
enum class Opening { SecondClick, DoubleClick, F2, Return };

struct OpeningCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;   // a cell that holds a text
    Opening opening;
    bool replaces;       // what is typed then replaces the text, else it follows it
};

class OpeningTest : public TableDialogKeysTest, public ::testing::WithParamInterface<OpeningCase> {};

// A click selects the cell; a second click on it, once it is current, opens its editor
// for typing over, as typing on it does, drop-down or not. F2, Return and a double click
// open the text it holds, the caret after it, to be mended.
TEST_P(OpeningTest, TypingReplacesAfterAClickAndFollowsTheTextOtherwise)
{
    const OpeningCase& c = GetParam();
    Open(c.plugin, c.example);
    const SheetCell cell = Find(c.label);
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    ASSERT_FALSE(before.empty()) << "the example leaves the cell empty";
    Select(cell);
    ASSERT_FALSE(EditorOpen(cell)) << "the first click opened the editor";
    CBcxGridCtrl* grid = cell.Grid();
    const QPoint at = grid->visualRect(cell.Index()).center();
    switch (c.opening) {
    case Opening::SecondClick: QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at); break;
    case Opening::DoubleClick:   // as the window system delivers one
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        break;
    case Opening::F2: Press(Qt::Key_F2); break;
    case Opening::Return: Press(Qt::Key_Return); break;
    }
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorOpen(cell); })) << "no editor opened";
    ASSERT_FALSE(m_dialog.isNull());
    QWidget* editor = grid->indexWidget(cell.Index());
    ASSERT_TRUE(WaitFor([&] { return Focused() == editor; })) << "the editor does not hold the keyboard";
    Type("NEWAREA");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull()) << "Return closed the dialog";
    EXPECT_EQ(cell.Text(), c.replaces ? std::string("NEWAREA") : before + "NEWAREA");
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, OpeningTest,
    ::testing::Values(
        OpeningCase{"DropDownSecondClick", kLevelling, "grade1.json", "データ品質適用範囲", Opening::SecondClick, true},
        OpeningCase{"DropDownDoubleClick", kLevelling, "grade1.json", "データ品質適用範囲", Opening::DoubleClick, false},
        OpeningCase{"DropDownF2", kLevelling, "grade1.json", "データ品質適用範囲", Opening::F2, false},
        OpeningCase{"DropDownReturn", kLevelling, "grade1.json", "データ品質適用範囲", Opening::Return, false},
        OpeningCase{"CtrlPointDropDownSecondClick", kControlPoints, "strict-network.json", "データ品質適用範囲",
                    Opening::SecondClick, true},
        OpeningCase{"GnssDropDownSecondClick", kGnss, "control_survey.json", "個位置絶対方法", Opening::SecondClick,
                    true},
        OpeningCase{"TextSecondClick", kLevelling, "grade1.json", "総領域", Opening::SecondClick, true},
        OpeningCase{"TextDoubleClick", kLevelling, "grade1.json", "総領域", Opening::DoubleClick, false},
        OpeningCase{"TextF2", kLevelling, "grade1.json", "総領域", Opening::F2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A key typed before the second click's editor has opened is not lost: it opens the
// editor itself and starts the new text.
TEST_F(TableDialogKeysTest, TypingRightAfterASecondClickKeepsEveryKey)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("データ品質適用範囲");
    ASSERT_NE(cell.sheet, nullptr);
    Select(cell);
    CBcxGridCtrl* grid = cell.Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell.Index()).center());
    ASSERT_FALSE(EditorOpen(cell)) << "the click opened the editor before a double click could follow";
    Type("NEWAREA");
    ASSERT_TRUE(EditorOpen(cell));
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_EQ(cell.Text(), "NEWAREA");
}

// Esc asks before unsaved edits go, and いいえ is the box's default: a Return pressed
// next, on the real box, keeps the dialog open with the edit.
TEST_F(TableDialogKeysTest, EscThenReturnKeepsTheEdits)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("総領域");
    ASSERT_NE(cell.sheet, nullptr);
    Select(cell);
    Type("AREA2");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    ASSERT_EQ(cell.Text(), "AREA2");
    ASSERT_TRUE(m_dialog->IsChanged());
    PersonAtTheBoxes person(Qt::Key_Return);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !person.Boxes().empty() && QApplication::activeModalWidget() == nullptr; }))
        << "Esc asked nothing";
    ASSERT_EQ(person.Boxes().size(), 1u);
    EXPECT_NE(person.Boxes()[0].text.find("保存していない変更"), std::string::npos) << person.Boxes()[0].text;
    EXPECT_EQ(person.Boxes()[0].defaultButton, QMessageBox::No);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_dialog.isNull()) << "Return on the question threw the edits away";
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->IsChanged());
    EXPECT_EQ(cell.Text(), "AREA2");
}

// A typed part number the list refuses is shown with the reason on a real box; then the
// cell's editor holds the number again, all of it selected, with the keyboard.
TEST_F(TableDialogKeysTest, ARefusedPartNumberStaysSelectedInItsCell)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("水準網平均計算");
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    Select(cell);
    {
        PersonAtTheBoxes person(Qt::Key_Return);
        Type("99999");
        ASSERT_TRUE(WaitFor([&] { return EditorOpen(cell); }));
        Press(Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !person.Boxes().empty() && QApplication::activeModalWidget() == nullptr; }))
            << "the number was not refused";
        QCoreApplication::processEvents();
        ASSERT_EQ(person.Boxes().size(), 1u);
        EXPECT_NE(person.Boxes()[0].text.find("99999"), std::string::npos) << person.Boxes()[0].text;
    }
    ASSERT_FALSE(m_dialog.isNull());
    ASSERT_TRUE(EditorOpen(cell)) << "the refused number was thrown away";
    QWidget* editor = cell.Grid()->indexWidget(cell.Index());
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "99999");
    EXPECT_EQ(line->selectedText(), "99999");
    EXPECT_EQ(Focused(), line) << "the keyboard is not in the cell";
    EXPECT_EQ(cell.Text(), before);
    // Typed again, the number replaces the selection.
    Type("0");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(cell.Text(), "");
}

struct LimitCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;   // a plain text cell of 254 bytes
};

class TextLimitTest : public TableDialogKeysTest, public ::testing::WithParamInterface<LimitCase> {};

// A plain text cell's editor takes no more than the cell holds, counted in CP932 bytes:
// a key that would overfill it is refused (a double-byte character where one byte is
// left too), so the text stored is the text on screen.
TEST_P(TextLimitTest, TheEditorTakesNoMoreThanTheCellHolds)
{
    Open(GetParam().plugin, GetParam().example);
    const SheetCell cell = Find(GetParam().label);
    ASSERT_NE(cell.sheet, nullptr);
    ASSERT_EQ(cell.sheet->EditorAt(cell.row, cell.col), VstTemplate::Editor::Text);
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(cell));
    ASSERT_NE(line, nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    const QString full = QString(125, QChar(0x3042)) + "abc";   // 250 + 3 bytes
    Type(full.left(125));
    Type("abc");
    ASSERT_EQ(line->text(), full);
    Type(QString::fromUtf8("い"));   // 255 bytes: refused
    EXPECT_EQ(line->text(), full);
    Type("d");                       // 254
    Type("e");                       // 255: refused
    EXPECT_EQ(line->text(), full + "d");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(QString::fromStdString(cell.Text()), full + "d");
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

INSTANTIATE_TEST_SUITE_P(PlainTextCells, TextLimitTest,
                         ::testing::Values(LimitCase{"levelling", kLevelling, "grade1.json", "総領域"},
                                           LimitCase{"ctrlpoint", kControlPoints, "strict-network.json", "総領域"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening every kind of drop-down says nothing on the program's output: a drop-down
// that takes no typing is given no completer to refuse.
TEST_F(TableDialogKeysTest, DropDownsOpenWithoutWarnings)
{
    Open(kLevelling, "grade1.json");
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.push_back(text.toStdString());
    });
    for (const char* label : {"個位置相対要求(自動/手入力)", "等級区分(1-5)", "データ品質適用範囲"}) {
        const SheetCell cell = Find(label);
        ASSERT_NE(cell.sheet, nullptr) << label;
        ASSERT_NE(qobject_cast<QComboBox*>(OpenEditor(cell)), nullptr) << label;
        Press(Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); })) << label;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The tab strip and the buttons stand where they stood whatever the chosen tab holds,
// one row or many.
class StillLayoutTest : public TableDialogKeysTest, public ::testing::WithParamInterface<DropDownCase> {};

TEST_P(StillLayoutTest, TheTabStripAndButtonsDoNotMove)
{
    Open(GetParam().plugin, GetParam().example);
    auto* tabs = m_dialog->findChild<QTabBar*>("tab9000");
    auto* ok = m_dialog->findChild<QPushButton*>("button1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(ok, nullptr);
    const auto place = [&](const QWidget* w) { return w->mapTo(m_dialog.data(), QPoint(0, 0)); };
    QCoreApplication::processEvents();
    const QPoint tabsAt = place(tabs);
    const QPoint okAt = place(ok);
    int tabCount = 0;
    for (int tab = 0; m_dialog->SelectTab(tab); ++tab, ++tabCount) {
        QCoreApplication::processEvents();
        EXPECT_EQ(place(tabs), tabsAt) << "tab " << tabs->tabText(tab).toStdString();
        EXPECT_EQ(place(ok), okAt) << "tab " << tabs->tabText(tab).toStdString();
        // The page starts right below the strip, whatever room it leaves below.
        int pageTop = ok->mapTo(m_dialog.data(), QPoint(0, 0)).y();
        const int stripBottom = place(tabs).y() + tabs->height();
        for (CVPartVSheet* sheet : m_dialog->findChildren<CVPartVSheet*>()) {
            const int top = place(sheet).y();
            if (sheet->isVisible() && top >= stripBottom)
                pageTop = std::min(pageTop, top);
        }
        EXPECT_LE(pageTop - stripBottom, 12) << "a gap above the page of tab " << tabs->tabText(tab).toStdString();
    }
    EXPECT_GE(tabCount, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, StillLayoutTest,
                         ::testing::Values(DropDownCase{kLevelling, "grade1.json", ""},
                                           DropDownCase{kControlPoints, "strict-network.json", ""},
                                           DropDownCase{kGnss, "control_survey.json", ""}),
                         [](const auto& info) { return std::string(info.param.plugin.name); });

} // namespace

namespace {

struct PasteCase {
    const char* name;
    const char* label;    // a cell of the levelling table's first page
    bool afterText;       // pasted after the cell's text, else over it
    int count;            // how many times the pasted character
    const char* pasted;   // the character
};

class PasteTest : public TableDialogKeysTest, public ::testing::WithParamInterface<PasteCase> {};

// A paste longer than the cell holds (254 CP932 bytes) keeps the whole characters that
// fit, beeping as a refused key does, and the cell keeps what the editor shows.
TEST_P(PasteTest, KeepsWhatFitsAndBeeps)
{
    const PasteCase& c = GetParam();
    int beeps = 0;
    const std::function<void()> previous = BeepHook::Set([&beeps] { ++beeps; });
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find(c.label);
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    QLineEdit* line = OpenLine(cell);
    ASSERT_NE(line, nullptr);
    if (!c.afterText)
        Press(Qt::Key_A, Qt::ControlModifier);
    QString pasted;
    for (int i = 0; i < c.count; ++i)
        pasted += QString::fromUtf8(c.pasted);
    // Ctrl+V inserts the clipboard's text as insert() does; the display's clipboard
    // is left alone, as test programs share one display and another program's copy in
    // between would change what lands in the cell.
    line->insert(pasted);
    const std::string kept = c.afterText ? before : std::string();
    const std::string expected =
        kept + tessara::CutToCp932Bytes(pasted.toStdString(), 254 - tessara::Cp932Length(kept));
    EXPECT_EQ(line->text().toStdString(), expected);
    EXPECT_EQ(tessara::Cp932Length(line->text().toStdString()), 254u);
    EXPECT_EQ(beeps, 1);
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || EditorClosed(cell); }));
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_EQ(cell.Text(), expected);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    BeepHook::Set(previous);
}

INSTANTIATE_TEST_SUITE_P(
    LevellingCells, PasteTest,
    ::testing::Values(PasteCase{"OverText", "総作成者", false, 300, "測"},
                      PasteCase{"OverDropDown", "データ品質適用範囲", false, 300, "x"},
                      PasteCase{"AfterText", "総領域", true, 255, "y"},
                      PasteCase{"AfterTextDoubleByte", "総領域", true, 255, "ア"}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr DWORD kLevellingListPart = 0x0236010Cu;   // the part cell of the levelling lists

struct RefusedOkCase {
    const char* name;
    int tab;
    int control;
    int rec;
    const char* typed;
    const char* says;   // the start of the refusal
    bool calcReg = false;   // 計算登録 on the command bar saves in place of OK
};

class RefusedOkTest : public TableDialogKeysTest, public ::testing::WithParamInterface<RefusedOkCase> {};

// A part number the list refused and that still stands in its cell is no edit OK (or
// 計算登録) may pass over: it says why again and keeps the dialog on that cell, with the
// number; nothing is saved. Mended, OK saves the list as shown.
TEST_P(RefusedOkTest, OkSaysSoAndStaysOnTheCell)
{
    const RefusedOkCase& c = GetParam();
    Open(kLevelling, "grade1.json");
    ASSERT_TRUE(m_dialog->SelectTab(c.tab));
    QCoreApplication::processEvents();
    auto* sheet = dynamic_cast<CVPartVSheet*>(m_dialog->FindSheet(c.control));
    ASSERT_NE(sheet, nullptr);
    SheetCell cell{sheet, 0, 0};
    ASSERT_TRUE(sheet->CodeToCell(kLevellingListPart, c.rec, cell.row, cell.col));
    const std::string before = cell.Text();
    PartData stored;
    CPartDB db(GetCurrentPartSystem(), m_program);
    ASSERT_TRUE(db.Get(m_cmd->GetPartAddress(), &stored, 0));
    PersonAtTheBoxes person(Qt::Key_Return);
    Select(cell);
    Type(c.typed);
    ASSERT_TRUE(WaitFor([&] { return EditorOpen(cell); }));
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return person.Boxes().size() == 1 && QApplication::activeModalWidget() == nullptr; }))
        << "the number was not refused";
    EXPECT_EQ(person.Boxes()[0].text.rfind(c.says, 0), 0u) << person.Boxes()[0].text;
    ASSERT_TRUE(EditorOpen(cell));

    auto* ok = m_dialog->findChild<QPushButton*>("button1");
    ASSERT_NE(ok, nullptr);
    QWidget* save = ok;
    if (c.calcReg) {
        auto* bar = m_dialog->findChild<QToolBar*>("commandBar");
        ASSERT_NE(bar, nullptr);
        for (QAction* action : bar->actions())
            if (action->text() == QString::fromUtf8("計算登録"))
                save = bar->widgetForAction(action);
        ASSERT_NE(save, ok) << "no 計算登録 on the command bar";
    }
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        return m_dialog.isNull() || (person.Boxes().size() == 2 && QApplication::activeModalWidget() == nullptr);
    })) << "the save said nothing";
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_dialog.isNull()) << "OK closed the dialog over a refused number";
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(person.Boxes()[1].text, person.Boxes()[0].text);
    ASSERT_TRUE(EditorOpen(cell)) << "the refused number was thrown away";
    auto* line = qobject_cast<QLineEdit*>(cell.Grid()->indexWidget(cell.Index()));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), c.typed);
    EXPECT_EQ(Focused(), line) << "the keyboard is not in the cell";
    EXPECT_EQ(cell.Text(), before);
    PartData after;
    ASSERT_TRUE(db.Get(m_cmd->GetPartAddress(), &after, 0));
    EXPECT_EQ(after.Records(), stored.Records()) << "OK saved the part";

    // Mended (the cell emptied), OK saves and closes with no further word.
    Type("0");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || !m_dialog->isVisible(); })) << "OK did not close";
    EXPECT_EQ(person.Boxes().size(), 2u);
}

// grade1.json: the notes list (tab 6) holds 200 and 201; 300 is a check route (935).
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedOkTest,
    ::testing::Values(RefusedOkCase{"OfAnotherProgram", 6, 9009, 0, "300", "パート300（プログラム935）は"},
                      RefusedOkCase{"ListedAlready", 6, 9009, 2, "200", "パート200は既に一覧にあります。"},
                      RefusedOkCase{"CalcRegListedAlready", 6, 9009, 2, "200", "パート200は既に一覧にあります。", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SmallCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* grade;   // the grade row's label
};

class SmallDialogTest : public TableDialogKeysTest, public ::testing::WithParamInterface<SmallCase> {
protected:
    // Scrolls the dialog's content to the rectangle of the widget and tells whether it is
    // then in view, whole.
    bool Reachable(QWidget* widget, const QRect& rect)
    {
        auto* content = m_dialog->findChild<QScrollArea*>("dialogContent");
        if (content == nullptr || widget == nullptr || !widget->isVisible())
            return false;
        const QPoint centre = widget->mapTo(content->widget(), rect.center());
        content->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
        QCoreApplication::processEvents();
        const QRect shown(widget->mapTo(content->viewport(), rect.topLeft()), rect.size());
        return content->viewport()->rect().contains(shown) && m_dialog->rect().contains(
                                                                   QRect(widget->mapTo(m_dialog.data(), rect.topLeft()), rect.size()));
    }

    // Every tab, command, button and the grade row can be brought into view.
    void ExpectEveryControlReachable(const SheetCell& grade)
    {
        auto* tabs = m_dialog->findChild<QTabBar*>("tab9000");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(Reachable(tabs, tabs->tabRect(i))) << "tab " << tabs->tabText(i).toStdString();
        auto* bar = m_dialog->findChild<QToolBar*>("commandBar");
        ASSERT_NE(bar, nullptr);
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* button = bar->widgetForAction(action);
            EXPECT_TRUE(button != nullptr && Reachable(button, button->rect())) << action->text().toStdString();
        }
        for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
            if (button->window() == m_dialog.data() && !button->isHidden()) {
                EXPECT_TRUE(Reachable(button, button->rect())) << button->text().toStdString();
            }
        }
        if (grade.sheet != nullptr) {
            QWidget* viewport = grade.Grid()->viewport();
            EXPECT_TRUE(Reachable(viewport, grade.Grid()->visualRect(grade.Index()))) << "the grade row";
        }
    }
};

// Made small, the dialog keeps a size at which every control is in view; a window made
// smaller still (a window system that ignores the minimum) scrolls to each of them.
TEST_P(SmallDialogTest, EveryTabCommandAndTheGradeRowCanBeReached)
{
    const SmallCase& c = GetParam();
    Open(c.plugin, c.example);
    const SheetCell grade = *c.grade != 0 ? Find(c.grade) : SheetCell{};
    ASSERT_TRUE(m_dialog->SelectTab(0));
    m_dialog->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialog->size(), m_dialog->minimumSize());
    {
        SCOPED_TRACE("at its minimum size");
        ExpectEveryControlReachable(grade);
    }
    m_dialog->setMinimumSize(0, 0);
    m_dialog->resize(300, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_dialog->size(), QSize(300, 200));
    {
        SCOPED_TRACE("at 300 x 200");
        ExpectEveryControlReachable(grade);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, SmallDialogTest,
                         ::testing::Values(SmallCase{"levelling", kLevelling, "grade1.json", "等級区分(1-5)"},
                                           SmallCase{"ctrlpoint", kControlPoints, "strict-network.json", "等級区分"},
                                           SmallCase{"gnss", kGnss, "control_survey.json", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The table's CSV as the CSV button writes it (the chooser answered with name), read
// from the plug-in's temporary folder; "" when none was written.
std::string WriteCsv(CVPartDlg& dialog, const std::string& name, int* asked = nullptr)
{
    std::string temp;
    PeldaIni::GetBinderTempPath(temp);
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
    SetFileChooserHook([name, asked](const std::string&) -> std::optional<std::string> {
        if (asked != nullptr)
            ++*asked;
        return name;
    });
    auto* csv = dialog.findChild<QPushButton*>("button12000");
    if (csv != nullptr)
        QTest::mouseClick(csv, Qt::LeftButton);
    QCoreApplication::processEvents();
    SetFileChooserHook({});
    return plugtest::ReadBytes(std::filesystem::path(temp) / name);
}

struct KeptTextCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;
    const char* csv;        // the table's CSV file
    const char* given;      // pasted into the cell's editor over its text
    const char* refusal;    // the box's text; "" when the text is kept
    const char* kept;       // what the editor shows and the cell keeps (refused: the mended text)
};

class KeptTextTest : public TableDialogKeysTest, public ::testing::WithParamInterface<KeptTextCase> {};

// A cell keeps one text: a character CP932 cannot keep as itself, or a control
// character, is refused in words naming it, the editor left open on the text; one CP932
// keeps as another is shown at once as the one kept. The cell, the saved part and the
// CSV then hold the same text, the CSV byte for byte in CP932.
TEST_P(KeptTextTest, TheCellThePartAndTheCsvHoldOneText)
{
    const KeptTextCase& c = GetParam();
    Open(c.plugin, c.example);
    const SheetCell cell = Find(c.label);
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    QLineEdit* line = OpenLine(cell);
    ASSERT_NE(line, nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    const QString given = QString::fromUtf8(c.given);
    line->insert(given);   // what Ctrl+V does with the clipboard's text
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    if (*c.refusal != 0) {
        ExpectRefused(cell, *line, given, c.refusal, before);
        ASSERT_FALSE(HasFatalFailure());
        Press(Qt::Key_A, Qt::ControlModifier);
        line->insert(QString::fromUtf8(c.kept));
        Press(Qt::Key_Return);
    }
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    EXPECT_EQ(cell.Text(), c.kept);
    EXPECT_EQ(m_shown.size(), *c.refusal != 0 ? 1u : 0u) << m_shown.back();

    const std::optional<tessara::Cp932Bytes> bytes = tessara::ToCp932(c.kept);
    ASSERT_TRUE(bytes.has_value());
    m_shown.clear();
    const std::string csv = WriteCsv(*m_dialog, c.csv);
    ASSERT_FALSE(csv.empty()) << "no CSV was written";
    EXPECT_NE(csv.find("\"" + bytes->Bytes() + "\""), std::string::npos) << "the CSV holds another text";

    QTest::mouseClick(m_dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return m_dialog.isNull() || !m_dialog->isVisible(); })) << "OK did not close";
    PartData stored;
    CPartDB db(GetCurrentPartSystem(), m_program);
    ASSERT_TRUE(db.Get(m_cmd->GetPartAddress(), &stored, 0));
    bool saved = false;
    for (const auto& [name, rows] : stored.Records())
        for (const PartRecord& row : rows)
            for (std::size_t i = 0; i < row.FieldCount(); ++i)
                saved = saved || row.Text(i) == c.kept;
    EXPECT_TRUE(saved) << "the part was saved without the cell's text";
}

INSTANTIATE_TEST_SUITE_P(
    EveryCellKind, KeptTextTest,
    ::testing::Values(
        KeptTextCase{"YenAndOverline", kLevelling, "grade1.json", "データ品質適用範囲", "SUIHYO.CSV", "A¥B‾C",
                     "データ品質適用範囲に使用できない文字「¥」（U+00A5）が含まれています。", "A-B-C"},
        KeptTextCase{"OverlineInText", kLevelling, "grade1.json", "総製品名", "SUIHYO.CSV", "A‾C",
                     "総製品名に使用できない文字「‾」（U+203E）が含まれています。", "A-C"},
        KeptTextCase{"LineBreakAndTab", kLevelling, "grade1.json", "データ品質適用範囲", "SUIHYO.CSV",
                     "ABC\nDEF\tGHI", "データ品質適用範囲に改行やタブなどの制御文字は使用できません。", "ABC DEF GHI"},
        KeptTextCase{"LineBreakInText", kControlPoints, "strict-network.json", "総製品名", "KJNHYO.CSV",
                     "ABC\nDEF\tGHI", "総製品名に改行やタブなどの制御文字は使用できません。", "ABCDEF"},
        KeptTextCase{"Emoji", kControlPoints, "strict-network.json", "データ品質適用範囲", "KJNHYO.CSV", "測量😀",
                     "データ品質適用範囲に使用できない文字「😀」（U+1F600）が含まれています。", "測量"},
        KeptTextCase{"YenInGnssList", kGnss, "control_survey.json", "データ品質適用範囲", "GPSHYO.CSV", "¥100",
                     "データ品質適用範囲に使用できない文字「¥」（U+00A5）が含まれています。", "100円"},
        KeptTextCase{"TabInGnssText", kGnss, "control_survey.json", "総製品名", "GPSHYO.CSV", "GNSS\t評価",
                     "総製品名に改行やタブなどの制御文字は使用できません。", "GNSS 評価"},
        KeptTextCase{"WaveDashKeptAsShown", kLevelling, "grade1.json", "総製品名", "SUIHYO.CSV", "1〜2−3", "",
                     "1～2－3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What the person does after a part number was refused in its cell.
enum class AfterRefusal { RowClick, RowHeaderClick, UpKey, TabClick, KindChange, CsvOutput };

struct KeptNumberCase {
    const char* name;
    Plugin plugin;
    const char* example;
    int tab;
    int control;
    int row;             // the grid row the number is typed into
    const char* typed;
    const char* says;    // the start of the refusal
    AfterRefusal then;
};

class RefusedNumberStaysTest : public TableDialogKeysTest, public ::testing::WithParamInterface<KeptNumberCase> {};

// A part number the list refused stays in its cell, selected, the keyboard there, for
// the person to mend: a click on another row or its header, an arrow key, another tab, another
// network kind that would hide the list, and CSVファイル出力 each say the refusal again
// and leave the number where it stands; nothing is written.
TEST_P(RefusedNumberStaysTest, TheNumberStaysInItsCellAndEachStepSaysWhy)
{
    const KeptNumberCase& c = GetParam();
    Open(c.plugin, c.example);
    ASSERT_TRUE(m_dialog->SelectTab(c.tab));
    QCoreApplication::processEvents();
    auto* sheet = dynamic_cast<CVPartVSheet*>(m_dialog->FindSheet(c.control));
    ASSERT_NE(sheet, nullptr);
    const SheetCell cell{sheet, c.row, sheet->Template().IsList() ? 0 : 1};
    const std::string before = cell.Text();
    PersonAtTheBoxes person(Qt::Key_Return);
    Select(cell);
    Type(c.typed);
    ASSERT_TRUE(WaitFor([&] { return EditorOpen(cell); }));
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return person.Boxes().size() == 1 && QApplication::activeModalWidget() == nullptr; }))
        << "the number was not refused";
    ASSERT_EQ(person.Boxes()[0].text.rfind(c.says, 0), 0u) << person.Boxes()[0].text;

    auto* tabs = m_dialog->findChild<QTabBar*>("tab9000");
    ASSERT_NE(tabs, nullptr);
    int chooserAsked = 0;
    SheetCell kind{};
    switch (c.then) {
    case AfterRefusal::RowClick: {
        CBcxGridCtrl* grid = cell.Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, cell.col)).center());
        break;
    }
    case AfterRefusal::RowHeaderClick: {
        QHeaderView* rows = cell.Grid()->verticalHeader();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2));
        break;
    }
    case AfterRefusal::UpKey: Press(Qt::Key_Up); break;
    case AfterRefusal::TabClick: QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center()); break;
    case AfterRefusal::KindChange: {
        // 対象種別 on the same page: 任意網 chosen in its drop-down.
        auto* page = dynamic_cast<CVPartVSheet*>(m_dialog->FindSheet(9003));
        ASSERT_NE(page, nullptr);
        kind.sheet = page;
        ASSERT_TRUE(page->CodeToCell(0x01C4046Du, 0, kind.row, kind.col));
        ASSERT_EQ(kind.Text(), "厳密網");
        QTest::mouseClick(kind.Grid()->viewport(), Qt::LeftButton, {}, kind.Grid()->visualRect(kind.Index()).center());
        ASSERT_TRUE(WaitFor([&] { return kind.Grid()->currentIndex() == kind.Index(); }));
        Press(Qt::Key_F2);
        ASSERT_TRUE(WaitFor([&] { return EditorOpen(kind); }));
        Press(Qt::Key_Down);   // 任意網: the pick applies on Return
        Press(Qt::Key_Return);
        break;
    }
    case AfterRefusal::CsvOutput: WriteCsv(*m_dialog, "OUT.CSV", &chooserAsked); break;
    }
    ASSERT_TRUE(WaitFor([&] { return person.Boxes().size() == 2 && QApplication::activeModalWidget() == nullptr; }))
        << "the step said nothing";
    QCoreApplication::processEvents();
    EXPECT_EQ(person.Boxes()[1].text, person.Boxes()[0].text);
    EXPECT_EQ(tabs->currentIndex(), c.tab) << "the page holding the number was left";
    EXPECT_TRUE(sheet->isVisible()) << "the list holding the number is hidden";
    EXPECT_EQ(chooserAsked, 0) << "the CSV output went on";
    if (kind.sheet != nullptr) {
        EXPECT_EQ(kind.Text(), "厳密網") << "the kind changed over the refused number";
    }
    ASSERT_TRUE(EditorOpen(cell)) << "the refused number was thrown away";
    EXPECT_EQ(cell.Grid()->currentIndex(), cell.Index());
    auto* line = qobject_cast<QLineEdit*>(cell.Grid()->indexWidget(cell.Index()));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), c.typed);
    EXPECT_EQ(Focused(), line) << "the keyboard is not in the cell";
    EXPECT_EQ(cell.Text(), before);

    // Mended (the number emptied), the step goes through with no further word.
    Type("0");
    if (c.then == AfterRefusal::UpKey || c.then == AfterRefusal::RowClick || c.then == AfterRefusal::RowHeaderClick) {
        Press(Qt::Key_Up);
        ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
        EXPECT_NE(cell.Grid()->currentIndex(), cell.Index());
    } else if (c.then == AfterRefusal::TabClick) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_TRUE(WaitFor([&] { return tabs->currentIndex() == 0; }));
    } else {
        Press(Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
    }
    EXPECT_EQ(person.Boxes().size(), 2u);
}

// grade1.json: the check routes (tab 7) hold 300 to 302, 200 is an observation note
// (921); strict-network.json: 50 is a horizontal route, no strict network (628).
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedNumberStaysTest,
    ::testing::Values(
        KeptNumberCase{"RowClick", kLevelling, "grade1.json", 7, 9010, 3, "200", "パート200（プログラム921）は",
                       AfterRefusal::RowClick},
        KeptNumberCase{"RowHeaderClick", kLevelling, "grade1.json", 7, 9010, 3, "200", "パート200（プログラム921）は",
                       AfterRefusal::RowHeaderClick},
        KeptNumberCase{"UpKey", kLevelling, "grade1.json", 7, 9010, 3, "200", "パート200（プログラム921）は",
                       AfterRefusal::UpKey},
        KeptNumberCase{"TabClick", kLevelling, "grade1.json", 7, 9010, 3, "200", "パート200（プログラム921）は",
                       AfterRefusal::TabClick},
        KeptNumberCase{"CsvOutput", kLevelling, "grade1.json", 7, 9010, 3, "200", "パート200（プログラム921）は",
                       AfterRefusal::CsvOutput},
        KeptNumberCase{"KindChange", kControlPoints, "strict-network.json", 5, 9008, 0, "50", "パート50（プログラム",
                       AfterRefusal::KindChange}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the paint events a widget gets.
struct PaintCount : QObject {
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// The part line shows the product name as the header's cell holds it, at once.
TEST_F(TableDialogKeysTest, ThePartLineFollowsTheProductName)
{
    Open(kLevelling, "grade1.json");
    auto* line = dynamic_cast<CVPartVSheet*>(m_dialog->FindSheet(9001));
    ASSERT_NE(line, nullptr);
    const SheetCell name = Find("総製品名");
    ASSERT_NE(name.sheet, nullptr);
    ASSERT_EQ(line->DisplayText(0, 1), name.Text());
    OpenEditor(name);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("NEWNAME");
    // Painted anew once the name is stored, without anything covering the dialog.
    PaintCount paints(*line->GetGrid()->viewport());
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(name); }));
    EXPECT_EQ(line->DisplayText(0, 1), "NEWNAME");
    EXPECT_TRUE(WaitFor([&] { return paints.count > 0; })) << "the part line still shows the old name";
}

// A key no entry of a drop-down starts with is said in words, with the entries.
TEST_F(TableDialogKeysTest, AKeyNoEntryStartsWithIsSaidInWords)
{
    Open(kControlPoints, "strict-network.json");
    ASSERT_TRUE(m_dialog->SelectTab(5));
    QCoreApplication::processEvents();
    auto* page = dynamic_cast<CVPartVSheet*>(m_dialog->FindSheet(9003));
    ASSERT_NE(page, nullptr);
    SheetCell kind{page, 0, 0};
    ASSERT_TRUE(page->CodeToCell(0x01C4046Du, 0, kind.row, kind.col));
    Select(kind);
    Type("1");
    ASSERT_TRUE(WaitFor([&] { return !m_shown.empty(); })) << "the key was taken without a word";
    EXPECT_EQ(m_shown[0], "対象種別は一覧から選んでください（厳密網、任意網、単路線）。");
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return EditorClosed(kind); }));
    EXPECT_EQ(kind.Text(), "厳密網");
    EXPECT_EQ(m_shown.size(), 1u);
}

} // namespace

namespace {

struct ClipboardCase {
    const char* name;
    Plugin plugin;
    const char* example;
    const char* label;
    QString pasted;        // put on the display's clipboard, pasted with Ctrl+V over the cell's text
    const char* refusal;   // the box's text
};

class ClipboardPasteTest : public TableDialogKeysTest, public ::testing::WithParamInterface<ClipboardCase> {};

} // namespace

// Text copied in another program and pasted with Ctrl+V into an open cell (a text
// cell, a drop-down's line, a part number) reaches the editor whole, a line break and
// a U+FEFF at its start included, and Return refuses it in words naming the cell and
// the character, the editor staying open on it and the cell keeping its text: "30⏎1"
// is no part 301.
TEST_P(ClipboardPasteTest, APasteReachesTheCellWholeAndIsRefusedInWords)
{
    const ClipboardCase& c = GetParam();
    Open(c.plugin, c.example);
    const SheetCell cell = Find(c.label);
    ASSERT_NE(cell.sheet, nullptr);
    const std::string before = cell.Text();
    QLineEdit* line = OpenLine(cell);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(CopyToClipboard(c.pasted)) << "the display never gave this program the clipboard";
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), c.pasted) << "the paste reached the cell changed";
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    ExpectRefused(cell, *line, c.pasted, c.refusal, before);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCellKind, ClipboardPasteTest,
    ::testing::Values(
        ClipboardCase{"LineBreakInText", kLevelling, "grade1.json", "総製品名", QStringLiteral("A\nB"),
                      "総製品名に改行やタブなどの制御文字は使用できません。"},
        ClipboardCase{"LineBreakInDropDown", kLevelling, "grade1.json", "データ品質適用範囲", QStringLiteral("A\nB"),
                      "データ品質適用範囲に改行やタブなどの制御文字は使用できません。"},
        ClipboardCase{"LineBreakInPartNumber", kLevelling, "grade1.json", "水準網平均計算", QStringLiteral("30\n1"),
                      "水準網平均計算に改行やタブなどの制御文字は使用できません。"},
        ClipboardCase{"CrLfInControlPointsText", kControlPoints, "strict-network.json", "総製品名",
                      QStringLiteral("A\r\nB"), "総製品名に改行やタブなどの制御文字は使用できません。"},
        ClipboardCase{"LeadingFeffInText", kLevelling, "grade1.json", "総製品名", QStringLiteral("\uFEFFAB"),
                      "総製品名に使用できない文字（U+FEFF）が含まれています。"},
        ClipboardCase{"LeadingFeffInGnssDropDown", kGnss, "control_survey.json", "データ品質適用範囲",
                      QStringLiteral("\uFEFF100"), "データ品質適用範囲に使用できない文字（U+FEFF）が含まれています。"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cell's tooltip, its whole text for a cell too narrow for it, shows the text as
// written: "<b>x</b>" with its tags, never a bold x.
TEST_F(TableDialogKeysTest, ACellsTooltipShowsItsTextAsWritten)
{
    Open(kLevelling, "grade1.json");
    const SheetCell cell = Find("総製品名");
    ASSERT_NE(cell.sheet, nullptr);
    for (const QString& text : {QStringLiteral("<b>x</b>"), QStringLiteral("<i>italic</i> <u>u</u>"),
                                QStringLiteral("&lt;i&gt;"), QStringLiteral("A & B")}) {
        SCOPED_TRACE(text.toStdString());
        QWidget* editor = OpenEditor(cell);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        Press(Qt::Key_A, Qt::ControlModifier);
        line->insert(text);
        Press(Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return EditorClosed(cell); }));
        ASSERT_EQ(cell.Text(), text.toStdString());
        CBcxGridCtrl* grid = cell.Grid();
        EXPECT_EQ(ShownToolTip(*grid->viewport(), grid->visualRect(cell.Index()).center()), text);
    }
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}
