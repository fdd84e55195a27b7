/*
 * Shows Win32-style message boxes with Qt: the flags choose the icon, the buttons and the default
 * button, and the button pressed is mapped back to an ID code. On the UI thread the box is shown
 * at once inside a ModalScope. A worker thread instead sends a BoxRequest through a
 * UiMessageTarget, made on first use, whose callback runs ShowOnUiThread. Without a QApplication
 * the message is only logged. Once CancelPending has run, worker threads get
 * UnattendedAnswer(flags) instead of a box.
 */
#include "platform/QtMessageBoxService.h"
#include "platform/Log.h"
#include "platform/ModalScope.h"

#include "platform/UiMessageTarget.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <cstdio>

namespace tessara {
namespace {

// Only the bits under MB_ICONMASK count, and any unlisted value shows no icon.
QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// MB_OK and any type not listed get a single Ok button.
QMessageBox::StandardButtons ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// A button outside these four, such as the result of closing the box with Escape or the title bar,
// maps to UnattendedAnswer(flags).
int AnswerOf(int button, unsigned flags)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return UnattendedAnswer(flags);    // closed without a button
    }
}

// What a worker asks the UI thread to show; travels by pointer in wParam.
struct BoxRequest {
    QString text;
    QString caption;
    // QPointer turns null if the owner widget is destroyed before the UI thread shows the box, so
    // the box opens without a parent instead of using a dead one.
    QPointer<QWidget> owner;
};

} // namespace

QtMessageBoxService::QtMessageBoxService() = default;

QtMessageBoxService::~QtMessageBoxService() = default;

// The target is created lazily under m_mutex. After CancelPending this returns null, and no new
// target is ever made.
UiMessageTarget* QtMessageBoxService::WorkerTarget()
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled) {
        return nullptr;
    }
    if (!m_workerTarget) {
        m_workerTarget = std::make_unique<UiMessageTarget>(
            [](unsigned flags, std::uintptr_t wParam, std::intptr_t) -> std::intptr_t {
                // wParam holds the address of the BoxRequest built in Show on the sending worker's
                // stack, which lives until that Send call returns.
                const auto* request = reinterpret_cast<const BoxRequest*>(wParam);
                return ShowOnUiThread(request->text, request->caption, flags, request->owner.data());
            });
    }
    return m_workerTarget.get();
}

void QtMessageBoxService::CancelPending()
{
    const std::lock_guard lock(m_mutex);
    // The flag is set under the same lock that WorkerTarget takes, so no target is handed out
    // after shutdown starts.
    m_cancelled = true;
    if (m_workerTarget) {
        m_workerTarget->Shutdown();
    }
}

int QtMessageBoxService::WaitingWorkers()
{
    const std::lock_guard lock(m_mutex);
    return m_workerTarget ? m_workerTarget->WaitingSenders() : 0;
}

int QtMessageBoxService::Show(std::string_view text, std::string_view caption, unsigned flags, QWidget* owner)
{
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString qcaption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    // The cast is null both with no application object and with a non-widget one (QCoreApplication
    // or QGuiApplication), and a QMessageBox needs QApplication.
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        Log("%s: %s", qcaption.toUtf8().constData(), qtext.toUtf8().constData());
        return UnattendedAnswer(flags);
    }
    if (QThread::currentThread() == app->thread()) {
        return ShowOnUiThread(qtext, qcaption, flags, owner);
    }
    UiMessageTarget* target = WorkerTarget();
    if (!target) {
        return UnattendedAnswer(flags);
    }
    const BoxRequest request{qtext, qcaption, QPointer<QWidget>(owner)};
    // An empty answer from Send, for example after Shutdown, is turned into
    // UnattendedAnswer(flags).
    const auto answer = target->Send(flags, reinterpret_cast<std::uintptr_t>(&request), 0);
    return answer ? static_cast<int>(*answer) : UnattendedAnswer(flags);
}

int QtMessageBoxService::ShowOnUiThread(const QString& text, const QString& caption, unsigned flags,
                                        QWidget* owner)
{
    const ModalScope modal;
    QMessageBox box(IconOf(flags), caption, text, ButtonsOf(flags), owner);
    // The text is words and names (of files, groups, settings), never markup: a name
    // such as "<i>x</i>" shows as typed.
    box.setTextFormat(Qt::PlainText);
    const QList<QAbstractButton*> buttons = box.buttons();
    // MB_DEFBUTTON2 is ignored for a single Ok button. For Yes/No/Cancel it makes No the default.
    if ((flags & MB_DEFBUTTON2) && buttons.size() >= 2) {
        // Buttons come in the platform's order; the second of the Win32 order is
        // Cancel or No.
        box.setDefaultButton((flags & MB_TYPEMASK) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
    }
    return AnswerOf(box.exec(), flags);
}

} // namespace tessara
