#pragma once

// What a person does in a table dialog, with real key and mouse events: clicking a
// cell and opening its editor, picking a drop-down entry, typing into a cell, pressing
// a command button, choosing from a grid's context menu. Waits are for the event
// itself, bounded only against a hang.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CVSheet.h"
#include "hostfw/HostTypes.h"
#include "tests/plugins/PluginTestFixtures.h"
#include "tests/support/WindowFocus.h"

namespace plugtest {

// A bound only a hang reaches, never a guess at how fast the machine is.
inline constexpr int kHangMs = 60000;

// Shows the dialog and makes it the active window; false when it never came on screen.
inline bool MakeActive(QDialog& dialog)
{
    return TakeFocus(dialog);
}

inline QModelIndex CellIndex(CVSheet& sheet, DWORD code, int rec = 0)
{
    int row = 0;
    int col = 0;
    if (!sheet.CodeToCell(code, rec, row, col) || sheet.GetGrid() == nullptr)
        return {};
    return sheet.GetGrid()->model()->index(row, col);
}

// Clicks a cell, as a person selects it; the grid holds the focus after it.
inline bool ClickCell(CVSheet& sheet, const QModelIndex& index)
{
    CBcxGridCtrl* grid = sheet.GetGrid();
    if (!index.isValid() || !sheet.isVisible())
        return false;
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    return grid->currentIndex() == index && TakeFocus(*grid) && grid->hasFocus();
}

// Waits for the open editor of the grid (a drop-down or a line edit) to have the focus.
template <class Editor>
Editor* WaitForEditor(CVSheet& sheet)
{
    const QDeadlineTimer deadline(kHangMs);
    while (!deadline.hasExpired()) {
        for (Editor* editor : sheet.GetGrid()->viewport()->findChildren<Editor*>()) {
            if (editor->isVisible())
                return editor;
        }
        QTest::qWait(10);
    }
    return nullptr;
}

// Clicks the cell and opens its editor with F2.
template <class Editor>
Editor* OpenEditor(CVSheet& sheet, DWORD code, int rec = 0)
{
    const QModelIndex index = CellIndex(sheet, code, rec);
    if (!ClickCell(sheet, index))
        return nullptr;
    QTest::keyClick(sheet.GetGrid(), Qt::Key_F2);
    return WaitForEditor<Editor>(sheet);
}

// Picks entry of a drop-down cell with the keyboard (Home, Down…) and confirms with Return.
inline bool PickEntry(CVSheet& sheet, DWORD code, int entry, int rec = 0)
{
    QComboBox* combo = OpenEditor<QComboBox>(sheet, code, rec);
    if (combo == nullptr || entry >= combo->count())
        return false;
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    if (combo->currentIndex() != entry)
        return false;
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Types text into the widget: ASCII with its keys, any other character (full-width
// digits, kana) as an input method commits it.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// Types text into a text or part cell and confirms with Return.
inline bool TypeIntoCell(CVSheet& sheet, DWORD code, const QString& text, int rec = 0)
{
    QLineEdit* edit = OpenEditor<QLineEdit>(sheet, code, rec);
    if (edit == nullptr)
        return false;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// A part number as a person may spell it when typing it. The cell reads each as the
// number itself, but full-width digits, which are no number to it.
struct PartSpelling {
    const char* name;
    const char* before;   // typed before the digits
    const char* after;    // and after them
    bool fullWidth;       // the digits typed full-width ("３００")
    friend void PrintTo(const PartSpelling& s, std::ostream* os) { *os << s.name; }
};

inline const std::vector<PartSpelling> kPartSpellings = {
    {"plain", "", "", false},    {"plus", "+", "", false},         {"plusZero", "+0", "", false},
    {"blanks", " ", " ", false}, {"leadingZero", "0", "", false}, {"fullWidth", "", "", true}};

// A part number typed into a part list's cell, and what typing it plainly does.
struct SpelledPart {
    const char* name;
    const char* fixture;
    int tab;
    int control;
    DWORD code;
    int rec;
    const char* digits;   // the number in its plain spelling
    std::string says;     // the message it shows ("" for none)
    const char* record;
    std::vector<std::vector<DWORD>> stored;   // the record's rows OK stores after it
    friend void PrintTo(const SpelledPart& c, std::ostream* os) { *os << c.name; }
};

// What a part list says of a typed part of another program than the cell takes.
inline std::string WrongProgram(const char* part, const char* program, const char* wanted)
{
    return std::string("パート") + part + "（プログラム" + program + "）はこの欄に指定できません。\n" +
           "この欄に指定できるのはプログラム" + wanted + "のパートです。";
}

// A person test of a dialog over SpelledPart cases by spellings.
template <class DialogTest>
class SpelledPartTestOf : public DialogTest,
                          public ::testing::WithParamInterface<std::tuple<SpelledPart, PartSpelling>> {};

// "caseName_spellingName" for a test of SpelledPart cases by spellings.
inline std::string SpelledPartName(const ::testing::TestParamInfo<std::tuple<SpelledPart, PartSpelling>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

inline QString Spelled(const PartSpelling& spelling, const std::string& digits)
{
    QString number = QString::fromStdString(digits);
    if (spelling.fullWidth) {
        for (QChar& c : number)
            c = QChar(static_cast<char16_t>(c.unicode() - u'0' + u'\uFF10'));
    }
    return QString::fromUtf8(spelling.before) + number + QString::fromUtf8(spelling.after);
}

inline QToolButton* CommandButton(QDialog& dialog, QAction* action)
{
    auto* bar = dialog.findChild<QToolBar*>("commandBar");
    return bar != nullptr && action != nullptr ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

// Clicks the command bar's button of the action.
inline bool ClickCommand(QDialog& dialog, QAction* action)
{
    QToolButton* button = CommandButton(dialog, action);
    if (button == nullptr || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    return true;
}

// A person at the part search's select list while it lives: when the list comes, they
// Ctrl+click the rows whose text pick accepts and press OK, or Cancel when it accepts
// none. The rows the list offered go to offered; look sees the list as it came.
class PartListPicker {
public:
    PartListPicker(QObject& context, std::function<bool(const QString&)> pick, QStringList* offered = nullptr,
                   std::function<void(QListWidget&)> look = {})
        : m_pick(std::move(pick)), m_offered(offered), m_look(std::move(look)), m_deadline(kHangMs)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &context, [this] { AnswerOpenList(); });
        m_poll.start();
    }
    bool Shown() const { return m_shown; }

private:
    void AnswerOpenList()
    {
        QWidget* modal = QApplication::activeModalWidget();
        auto* list = modal != nullptr ? modal->findChild<QListWidget*>("partPickList") : nullptr;
        if (list == nullptr || !list->isVisible()) {
            if (m_deadline.hasExpired())
                m_poll.stop();
            return;
        }
        m_poll.stop();
        m_shown = true;
        if (m_look)
            m_look(*list);
        bool any = false;
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            if (m_offered != nullptr)
                *m_offered << item->text();
            if (!m_pick(item->text()))
                continue;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(item).center());
            any = true;
        }
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(any ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }

    std::function<bool(const QString&)> m_pick;
    QStringList* m_offered;
    std::function<void(QListWidget&)> m_look;
    QDeadlineTimer m_deadline;
    QTimer m_poll;
    bool m_shown = false;
};

// The warnings Qt prints while it lives (debug and info lines left out).
class QtWarnings {
public:
    QtWarnings() { m_previous = qInstallMessageHandler(&QtWarnings::Record); Seen().clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> seen;
        return seen;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Seen().push_back(text.toStdString());
    }
    QtMessageHandler m_previous = nullptr;
};

inline const std::function<bool(const QString&)> kEveryPart = [](const QString&) { return true; };

// Clicks a command that opens the select list and answers it as PartListPicker does.
// False when no list came.
inline bool ClickCommandPickingParts(QDialog& dialog, QAction* action, const std::function<bool(const QString&)>& pick,
                                     QStringList* offered = nullptr, std::function<void(QListWidget&)> look = {})
{
    const PartListPicker person(dialog, pick, offered, std::move(look));
    return ClickCommand(dialog, action) && person.Shown();
}

// Right-clicks the grid's cell and picks the menu entry with the action's text; the
// entries the menu offered are handed to seen (before the pick). False when no menu
// came or it had no such enabled entry.
inline bool ChooseFromContextMenu(CVSheet& sheet, const QModelIndex& index, const QString& text,
                                  const std::function<void(QMenu&)>& seen = {})
{
    CBcxGridCtrl* grid = sheet.GetGrid();
    if (!index.isValid())
        return false;
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    bool picked = false;
    bool menuShown = false;
    const QDeadlineTimer deadline(kHangMs);
    auto* poll = new QTimer(grid);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            if (deadline.hasExpired())
                poll->stop();
            return;
        }
        poll->stop();
        menuShown = true;
        if (seen)
            seen(*menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == text && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                picked = true;
                return;
            }
        }
        menu->close();
    });
    poll->start();
    // A right press selects the cell; the window system then asks for the context menu.
    // A menu the toolkit closed before it was seen (a program beside this one took the
    // display's focus meanwhile) chose nothing: the person asks for it again.
    do {
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &request);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
        // A menu left open after the request (one not run in its own loop) is waited for.
        while (poll->isActive() && QApplication::activePopupWidget() != nullptr)
            QTest::qWait(10);
    } while (!menuShown && poll->isActive() && !deadline.hasExpired());
    delete poll;
    QCoreApplication::processEvents();
    return menuShown && picked;
}

// A table dialog opened on a seeded part system, shown and active, worked as a person.
template <class Dialog, class Database>
class PersonDialogTest : public TableDialogTest<Dialog, Database> {
protected:
    void OpenShown(const std::string& plugin, WORD program, int mode, const std::string& fixture)
    {
        this->OpenDialog(plugin, program, mode, fixture, 1);
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(MakeActive(*this->m_dialog));
        this->m_shown.clear();
    }
    CVSheet& Sheet(int control) { return *this->m_dialog->FindSheet(control); }
    // What the cell shows.
    std::string Shown(int control, DWORD code)
    {
        const QModelIndex index = CellIndex(Sheet(control), code);
        return Sheet(control).DisplayText(index.row(), index.column());
    }
    void ClickTab(int index)
    {
        auto* tabs = this->m_dialog->template findChild<QTabBar*>("tab9000");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(this->m_dialog->CurrentTab(), index);
    }
    QAction* Command(int id) { return this->m_dialog->CmdButtonAction(id); }
    std::size_t Rows(const char* record) { return this->m_dialog->GetPartData().RowCount(record); }
    QStringList CommandBarTexts()
    {
        QStringList texts;
        if (const auto* bar = this->m_dialog->template findChild<QToolBar*>("commandBar")) {
            for (QAction* action : bar->actions())
                texts << (action->isSeparator() ? QString("|") : action->text());
        }
        return texts;
    }
    // Clicks OK: the dialog stores the part and closes. Answers the part as stored.
    PartData PressOk()
    {
        PartData stored;
        auto* ok = this->m_dialog->template findChild<QPushButton*>("button1");
        EXPECT_NE(ok, nullptr);
        if (ok == nullptr)
            return stored;
        QTest::mouseClick(ok, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(this->m_dialog->isVisible()) << "OK left the dialog open";
        this->m_dialog = nullptr;   // the host deletes it
        EXPECT_TRUE(GetCurrentPartSystem()->LoadPart(1, stored));
        return stored;
    }
    // The record's rows in data, each as its first fields part numbers.
    static std::vector<std::vector<DWORD>> PartRows(const PartData& data, const char* record, std::size_t fields)
    {
        std::vector<std::vector<DWORD>> rows;
        for (std::size_t r = 0; r < data.RowCount(record); ++r) {
            PartRecord row;
            data.GetRecord(record, r, row);
            std::vector<DWORD> parts;
            for (std::size_t f = 0; f < fields; ++f)
                parts.push_back(row.Dword(f));
            rows.push_back(parts);
        }
        return rows;
    }
    // Types the case's part number, spelled one way, into its cell with the keys, drops
    // the editor a refusal left open (Escape) and clicks OK. A spelling the cell reads as
    // the number shows and stores what the plain one does; full-width digits are refused
    // as no number, and the record is stored as it was.
    void ExpectSpelledPartStored(const SpelledPart& c, const PartSpelling& spelling)
    {
        const std::size_t fields = c.stored.front().size();
        const auto held = PartRows(this->m_dialog->GetPartData(), c.record, fields);
        ClickTab(c.tab);
        CVSheet& list = Sheet(c.control);
        ASSERT_TRUE(TypeIntoCell(list, c.code, Spelled(spelling, c.digits), c.rec));
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        const std::vector<std::string> shown = this->m_shown;
        this->m_shown.clear();
        const auto stored = PartRows(PressOk(), c.record, fields);
        EXPECT_TRUE(this->m_shown.empty()) << "OK said " << this->m_shown.front();
        if (spelling.fullWidth) {
            EXPECT_EQ(shown, std::vector<std::string>{"数値を正しく入力してください。"});
            EXPECT_EQ(stored, held);
            return;
        }
        EXPECT_EQ(shown, c.says.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.says});
        EXPECT_EQ(stored, c.stored);
    }
    // Types a part number into a part list's cell on its tab: refused with a message
    // that holds says, the cell and the list as they were.
    void ExpectTypedPartRefused(int tab, int control, DWORD code, int rec, const char* typed, const char* says)
    {
        ClickTab(tab);
        auto& list = dynamic_cast<CVPartVSheet&>(Sheet(control));
        std::string before;
        list.GetPartField(rec, code, before);
        const int rows = list.RowCount();
        ASSERT_TRUE(TypeIntoCell(list, code, QString::fromUtf8(typed), rec));
        ASSERT_EQ(this->m_shown.size(), 1u);
        EXPECT_NE(this->m_shown[0].find(says), std::string::npos) << this->m_shown[0];
        std::string after;
        list.GetPartField(rec, code, after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(list.RowCount(), rows);
    }
};

} // namespace plugtest
