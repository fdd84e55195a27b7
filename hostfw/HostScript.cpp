/*
 * Plays a JSON script of canned answers and dialog steps against the host. Parse keeps the whole
 * text and, apart from it, the compact steps array. InstallHooks fills answer queues from the kept
 * text and installs four hooks that each pop one answer per call, with a default when a queue runs
 * dry. InstallInteractiveHooks shows real boxes instead, and RemoveHooks empties every hook.
 * RunDialog replays the steps on a live dialog and stops at the first that fails.
 */
#include "hostfw/HostScript.h"

#include "hostfw/CVPartDlg.h"
#include "hostfw/CVPartVSheet.h"
#include "hostfw/FileChooser.h"
#include "hostfw/FormServices.h"
#include "hostfw/HostMessages.h"
#include "hostfw/SvySrch.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <deque>
#include <memory>
#include <optional>

namespace {

// These queues are shared by all four hooks through one shared_ptr, so they outlive InstallHooks;
// a nullopt entry stands for a cancel.
struct Answers {
    std::deque<int> messages;
    std::deque<std::optional<std::string>> chooser;
    std::deque<int> forms;
    std::deque<std::optional<std::vector<DWORD>>> picks;
};

// Joins with single spaces: {301, 303} gives "301 303", and an empty list gives an empty string.
std::string AddressList(const std::vector<DWORD>& addresses)
{
    std::string text;
    for (const DWORD a : addresses)
        text += (text.empty() ? "" : " ") + std::to_string(a);
    return text;
}

// A string is parsed with base 0, so a 0x prefix reads as hex; a string that fails to parse or is
// wider than 32 bits gives nullopt.
std::optional<DWORD> CodeOf(const QJsonValue& value)
{
    if (value.isDouble())
        return static_cast<DWORD>(value.toInteger());
    bool ok = false;
    const qulonglong code = value.toString().toULongLong(&ok, 0);
    if (!ok || code > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<DWORD>(code);
}

} // namespace

bool HostScript::Parse(const std::string& json, std::string& error)
{
    // Cleared first so that a failed or empty parse keeps no steps from an earlier script.
    m_dialogSteps.clear();
    if (json.empty())
        return true;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // Anything but a JSON object fails, even a valid array.
    if (!doc.isObject()) {
        error = "スクリプトの JSON が不正です: " + parseError.errorString().toStdString();
        return false;
    }
    m_json = json;
    // Missing keys give an empty array, so a script without steps leaves HasDialogSteps false.
    const QJsonArray steps = doc.object().value("dialog").toObject().value("steps").toArray();
    if (!steps.isEmpty())
        m_dialogSteps = QJsonDocument(steps).toJson(QJsonDocument::Compact).toStdString();
    return true;
}

void HostScript::InstallHooks(void (*report)(const std::string& line))
{
    auto answers = std::make_shared<Answers>();
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(m_json)).object();
    // A message answer that is not a whole number becomes kIdOk, and a form answer becomes 1 in
    // the same case.
    for (const QJsonValue& v : root.value("messages").toArray())
        answers->messages.push_back(v.toInt(kIdOk));
    for (const QJsonValue& v : root.value("chooser").toArray())
        answers->chooser.push_back(v.isString() ? std::optional<std::string>(v.toString().toStdString())
                                                : std::nullopt);
    for (const QJsonValue& v : root.value("forms").toArray())
        answers->forms.push_back(v.toInt(1));
    // A pick that is not an array is a cancel.
    for (const QJsonValue& v : root.value("pick").toArray()) {
        if (!v.isArray()) {
            answers->picks.push_back(std::nullopt);
            continue;
        }
        std::vector<DWORD> picked;
        for (const QJsonValue& a : v.toArray())
            picked.push_back(static_cast<DWORD>(a.toInteger()));
        answers->picks.push_back(picked);
    }

    // Every box is reported before it is answered; with the queue empty, a yes/no box answers yes
    // and any other box OK.
    SetHostMessageHandler([answers, report](const std::string& text, const std::string& caption, unsigned flags) {
        report("MSG[" + caption + "] " + text);
        if (!answers->messages.empty()) {
            const int answer = answers->messages.front();
            answers->messages.pop_front();
            return answer;
        }
        return (flags & 0x0Fu) == kMbYesNo ? kIdYes : kIdOk;
    });
    // The requested name is ignored; an empty queue and a null entry both cancel and are reported
    // alike.
    SetFileChooserHook([answers, report](const std::string&) -> std::optional<std::string> {
        if (answers->chooser.empty()) {
            report("CHOOSE (cancelled)");
            return std::nullopt;
        }
        std::optional<std::string> name = answers->chooser.front();
        answers->chooser.pop_front();
        report(name ? "CHOOSE " + *name : std::string("CHOOSE (cancelled)"));
        return name;
    });
    // The report shows the pick next to what was offered, e.g. "PICK 301 (offered 301 303)".
    SetSvySrchPickHook([answers, report](const std::vector<SvySrchPart>& offered) {
        std::vector<DWORD> addresses;
        for (const SvySrchPart& part : offered)
            addresses.push_back(part.address);
        std::optional<std::vector<DWORD>> picked;
        if (!answers->picks.empty()) {
            picked = answers->picks.front();
            answers->picks.pop_front();
        }
        report((picked ? "PICK " + AddressList(*picked) : std::string("PICK (cancelled)")) + " (offered " +
               AddressList(addresses) + ")");
        return picked;
    });
    // Form answers are not reported; an empty queue answers 1.
    SetFormSelectHook([answers](WORD) {
        if (answers->forms.empty())
            return 1;
        const int answer = answers->forms.front();
        answers->forms.pop_front();
        return answer;
    });
}

void HostScript::InstallInteractiveHooks(void (*report)(const std::string& line))
{
    SetHostMessageHandler([report](const std::string& text, const std::string& caption, unsigned flags) {
        report("MSG[" + caption + "] " + text);
        const int answer = tessara::MessageBox(text, caption, flags);
        report("ANSWER " + std::to_string(answer));
        return answer;
    });
    SetFileChooserHook([report](const std::string&) {
        report("CHOOSE asking the person");
        std::optional<std::string> name = AskBinderFileName({});
        report(name ? "CHOOSE " + *name : std::string("CHOOSE (cancelled)"));
        return name;
    });
    // Emptied so that neither keeps answers from an earlier scripted run.
    SetSvySrchPickHook({});
    SetFormSelectHook({});
}

void HostScript::RemoveHooks()
{
    SetHostMessageHandler({});
    SetFileChooserHook({});
    SetSvySrchPickHook({});
    SetFormSelectHook({});
}

bool HostScript::RunDialog(CVPartDlg& dialog, std::string& error) const
{
    if (m_dialogSteps.empty())
        return true;
    const QJsonArray steps = QJsonDocument::fromJson(QByteArray::fromStdString(m_dialogSteps)).array();
    // Watched because a button or key step may close and delete the dialog.
    QPointer<CVPartDlg> alive(&dialog);
    int index = 0;
    for (const QJsonValue& entry : steps) {
        const QJsonObject step = entry.toObject();
        const std::string where = "dialog step " + std::to_string(index++) + ": ";
        // Pending events run before each step so the last step's effects settle, and a dialog
        // closed by that step is caught before it is touched.
        QCoreApplication::processEvents();
        if (!alive) {
            error = where + "the dialog has closed";
            return false;
        }
        // A step's kind is found by the first key present, in the order tab, key, button; anything
        // else is a cell edit.
        if (step.contains("tab")) {
            if (!dialog.SelectTab(step.value("tab").toInt(-1))) {
                error = where + "no such tab";
                return false;
            }
            continue;
        }
        if (step.contains("key")) {
            // A key pressed on the dialog as a person's would be: to the widget holding
            // its focus, then up to the dialog (Esc asks before the edits are thrown away).
            const QKeySequence sequence(step.value("key").toString());
            if (sequence.isEmpty()) {
                error = where + "no such key";
                return false;
            }
            const QPointer<QWidget> target(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog);
            // Only the first key of the sequence is sent.
            const QKeyCombination key = sequence[0];
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            QApplication::sendEvent(target, &press);
            // The press may delete the target, so the release is sent only if the target still
            // exists.
            if (target)
                QApplication::sendEvent(target, &release);
            continue;
        }
        if (step.contains("button")) {
            const int id = step.value("button").toInt();
            if (!dialog.PressButton(id)) {
                error = where + "button " + std::to_string(id) + " did not act";
                return false;
            }
            continue;
        }
        // Row defaults to 0; a sheet that is not a CVPartVSheet fails like a missing one.
        auto* sheet = dynamic_cast<CVPartVSheet*>(dialog.FindSheet(step.value("sheet").toInt()));
        const std::optional<DWORD> code = CodeOf(step.value("code"));
        int row = 0;
        int col = 0;
        if (!sheet || !code || !sheet->CodeToCell(*code, step.value("row").toInt(0), row, col)) {
            error = where + "no such sheet or cell";
            return false;
        }
        // A list step passes its number, or -1 when missing, to EditCellList; any other step
        // passes its text, empty when missing, to EditCellText.
        const bool done = step.contains("list") ? sheet->EditCellList(row, col, step.value("list").toInt(-1))
                                                : sheet->EditCellText(row, col, step.value("text").toString().toStdString());
        if (!done) {
            error = where + "the cell refused the value";
            return false;
        }
    }
    // Lets the last step's events run before returning.
    QCoreApplication::processEvents();
    return true;
}
