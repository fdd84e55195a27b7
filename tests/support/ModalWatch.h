#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The real boxes and dialogs the program opens, seen and answered as a user does:
// each modal window is noted when it shows (its text, or a dialog's title, and how
// many other modal windows were open then), `onShow` runs at that moment, and the
// answer comes from inside the window's own event loop, after the input the
// display had sent until then: the reply given for the start of its text, else
// Yes (OK) for a box and OK for a dialog.
class ModalWatch : public QObject {
public:
    enum class Reply { Yes, No, Ok, Accept, Reject, None };
    struct Seen {
        std::string text;
        int othersOpen = 0;
    };

    ModalWatch() { qApp->installEventFilter(this); }
    ~ModalWatch() override { qApp->removeEventFilter(this); }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    //! The reply to the windows whose text starts with `start`.
    void Answer(const std::string& start, Reply reply) { m_replies[start] = reply; }
    //! Runs with each window as it shows (before it is answered).
    std::function<void(const Seen&)> onShow;
    //! Runs inside a window's loop just before the window is answered.
    std::function<void(const Seen&)> beforeAnswer;

    const std::vector<Seen>& Shown() const { return m_seen; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Seen& s : m_seen) texts.push_back(s.text);
        return texts;
    }
    //! How many windows whose text starts with `start` were shown.
    int Count(const std::string& start) const
    {
        int n = 0;
        for (const Seen& s : m_seen) n += s.text.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    //! The place in Shown() of the first window whose text starts with `start`; -1: none.
    int IndexOf(const std::string& start) const
    {
        for (std::size_t i = 0; i < m_seen.size(); ++i)
            if (m_seen[i].text.rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal()) return false;
        Seen seen;
        auto* box = qobject_cast<QMessageBox*>(window);
        seen.text = (box != nullptr ? box->text() : window->windowTitle()).toStdString();
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && other->isModal()) ++seen.othersOpen;
        m_seen.push_back(seen);
        if (onShow) onShow(seen);
        QPointer<QWidget> shown(window);
        QTimer::singleShot(0, window, [this, shown, seen] {
            if (shown == nullptr || !shown->isVisible()) return;
            // A person answers after the box has been on screen a while: what the
            // display had sent until then has been read first.
            QGuiApplication::sync();
            if (shown == nullptr || !shown->isVisible()) return;
            if (beforeAnswer) beforeAnswer(seen);
            if (shown != nullptr && shown->isVisible()) Respond(*shown, seen.text);
        });
        return false;
    }

private:
    void Respond(QWidget& window, const std::string& text)
    {
        ModalWatch::Reply reply = qobject_cast<QMessageBox*>(&window) != nullptr ? Reply::Yes : Reply::Accept;
        for (const auto& [start, given] : m_replies)
            if (text.rfind(start, 0) == 0) reply = given;
        if (reply == ModalWatch::Reply::None) return;  // the test answers it itself
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            QAbstractButton* button = nullptr;
            if (reply == Reply::No || reply == Reply::Reject) button = box->button(QMessageBox::No);
            if (button == nullptr && reply != Reply::No) button = box->button(QMessageBox::Yes);
            if (button == nullptr) button = box->button(QMessageBox::Ok);
            if (button != nullptr) button->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            if (reply == Reply::Reject || reply == Reply::No)
                dialog->reject();
            else
                dialog->accept();
        }
    }

    std::map<std::string, ModalWatch::Reply> m_replies;
    std::vector<Seen> m_seen;
};
