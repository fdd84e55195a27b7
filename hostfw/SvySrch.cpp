/*
 * Finds the active parts of the current part system, in address order, that pass a code test and a
 * refusal check, up to a limit, and hands back their addresses. Search is the one path through the
 * database. SvySrchExtract takes everything Search returns. SvySrchSelectList passes the offered
 * parts to the pick hook, takes them all when there is no widget application, or else lets a
 * person choose in a dialog. The hook is global state shared under g_mutex. A search that accepts
 * nothing shows a message built by SvySrchReasons.
 */
#include "hostfw/SvySrch.h"

#include "hostfw/CVApp.h"
#include "hostfw/HostMessages.h"
#include "hostfw/PartSystem.h"

#include <sqlite3.h>

#include "hostfw/SqlStatement.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace {

// Guards g_pickHook only. The hook is copied out under the lock and called after it is released,
// so a hook that calls SetSvySrchPickHook does not block on this non-recursive mutex.
std::mutex g_mutex;
SvySrchPickHook g_pickHook;

// With no part system, or a limit not above 0, this returns nothing and shows no message. Parts
// that fail the test are skipped silently. Refused parts are all counted, but only the first
// kSvySrchReasonsShown reasons are kept. Neither kind counts toward the limit, which stops the
// read once that many parts are accepted. A null test passes every part, and an empty refusal
// refuses none.
std::vector<SvySrchPart> Search(SvyCodeTest test, const short* programList, int limit,
                                const SvySrchRefusal& refusal)
{
    std::vector<SvySrchPart> out;
    PartSystem* system = GetCurrentPartSystem();
    if (!system || limit <= 0)
        return out;
    std::vector<std::string> reasons;
    std::size_t refused = 0;
    // Parts the user switched off are not offered.
    SqlStatement get(system->Db(),
                     "SELECT parts.address, parts.program, parts.name, COALESCE(programs.name, '') FROM parts "
                     "LEFT JOIN programs ON programs.program = parts.program WHERE parts.active <> 0 "
                     "ORDER BY parts.address");
    while (get.Step() && static_cast<int>(out.size()) < limit) {
        SvySrchPart part;
        part.address = static_cast<DWORD>(get.Int(0));
        part.program = static_cast<WORD>(get.Int(1));
        part.name = get.Text(2);
        part.programName = get.Text(3);
        if (test && !test(part.address, part.program, programList))
            continue;
        if (std::string why = refusal ? refusal(part.address) : std::string(); !why.empty()) {
            if (reasons.size() < kSvySrchReasonsShown)
                reasons.push_back(std::move(why));
            ++refused;
            continue;
        }
        out.push_back(std::move(part));
    }
    // Only a search that accepted nothing is reported, together with the reasons gathered on the
    // way.
    if (out.empty())
        HostMessageBox(SvySrchReasons(kSvySrchNothingFound, reasons, refused), kSvySrchCaption,
                       kMbOk | kMbIconInformation);
    return out;
}

std::vector<DWORD> Addresses(const std::vector<SvySrchPart>& parts)
{
    std::vector<DWORD> out;
    for (const SvySrchPart& part : parts)
        out.push_back(part.address);
    return out;
}

std::string RowText(const SvySrchPart& part)
{
    // Address and program number come first. The program name follows in full-width parentheses
    // and the part name after a full-width space, each only when set.
    std::string text = "パート" + std::to_string(part.address) + "　プログラム" + std::to_string(part.program);
    if (!part.programName.empty())
        text += "（" + part.programName + "）";
    if (!part.name.empty())
        text += "　" + part.name;
    return text;
}

// Every row shown whole, the part's name included: the list is as wide as its widest
// row and a scroll bar beside it; only beyond most of the screen does it scroll sideways.
void FitListToRows(QListWidget& list)
{
    // Widest row plus the frame on both sides plus the vertical bar's width, capped at 90% of the
    // screen. For example, rows of 600 px with a 1 px frame and a 17 px bar want 619 px.
    int wanted = list.sizeHintForColumn(0) + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
    if (const QScreen* screen = list.screen())
        wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
    list.setMinimumWidth(wanted);
}

// The list a person picks from: every offered part, none chosen yet; OK takes the
// chosen rows in the list's order.
std::vector<DWORD> AskPerson(QWidget* owner, const std::vector<SvySrchPart>& offered)
{
    QDialog dialog(owner);
    dialog.setObjectName("partPickDialog");
    dialog.setWindowTitle(QString::fromUtf8("一覧選択"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromUtf8("一覧に加えるパートを選んでください。"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("partPickList");
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const SvySrchPart& part : offered)
        list->addItem(QString::fromStdString(RowText(part)));
    FitListToRows(*list);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until a row is selected; a double-click accepts directly.
    ok->setEnabled(false);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [ok, list] { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Rows were added in offered order, so row k maps to offered[k] and the result keeps address
    // order.
    std::vector<DWORD> chosen;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            chosen.push_back(offered[static_cast<std::size_t>(row)].address);
    }
    return chosen;
}

} // namespace

std::vector<DWORD> SvySrchExtract(QWidget* owner, SvyCodeTest test, const short* programList, int limit, void*, void*)
{
    return SvySrchExtract(owner, test, programList, limit, SvySrchRefusal());
}

std::vector<DWORD> SvySrchSelectList(QWidget* owner, SvyCodeTest test, const short* programList, int limit, void*,
                                     void*)
{
    return SvySrchSelectList(owner, test, programList, limit, SvySrchRefusal());
}

std::vector<DWORD> SvySrchExtract(QWidget*, SvyCodeTest test, const short* programList, int limit,
                                  const SvySrchRefusal& refusal)
{
    return Addresses(Search(test, programList, limit, refusal));
}

std::vector<DWORD> SvySrchSelectList(QWidget* owner, SvyCodeTest test, const short* programList, int limit,
                                     const SvySrchRefusal& refusal)
{
    // An empty search returns at once; Search has already shown its message whenever it ran the
    // query.
    const std::vector<SvySrchPart> offered = Search(test, programList, limit, refusal);
    if (offered.empty())
        return {};
    SvySrchPickHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_pickHook;
    }
    if (hook) {
        // Only parts the list offered can be picked, each once, in the list's order.
        const std::optional<std::vector<DWORD>> picked = hook(offered);
        std::vector<DWORD> chosen;
        // For example, offered 3, 5, 9 and picked 9, 3, 9, 7 give 3, 9. A nullopt answer leaves
        // the result empty.
        if (picked) {
            for (const SvySrchPart& part : offered) {
                if (std::find(picked->begin(), picked->end(), part.address) != picked->end())
                    chosen.push_back(part.address);
            }
        }
        return chosen;
    }
    // Without a QApplication, including when no application object exists, no dialog can be shown
    // and every offered part is taken.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return Addresses(offered);
    return AskPerson(owner, offered);
}

// For example, a head line, 5 reasons and a total of 7 give the head, five reason lines and a last
// line naming the other 2.
std::string SvySrchReasons(const std::string& head, const std::vector<std::string>& reasons, std::size_t total)
{
    std::string text = head;
    for (const std::string& reason : reasons)
        text += "\n" + reason;
    if (total > reasons.size())
        text += "\nほか" + std::to_string(total - reasons.size()) + "パートも指定できません。";
    return text;
}

void SetSvySrchPickHook(SvySrchPickHook hook)
{
    std::lock_guard lock(g_mutex);
    g_pickHook = std::move(hook);
}
