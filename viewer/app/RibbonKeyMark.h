#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QWidget;

// The mark on the ribbon button that holds the keyboard: the button is drawn
// highlighted, framed in the look's highlight colour, so that a keyboard user sees
// what Return will run. The mark follows the button the keys go to, in the ribbon
// or in a collapsed panel's pop-up, once the keys brought it there (key tips, the
// arrows, Tab) or a key is pressed on the button, whether or not the window system
// has made the window active; it goes as soon as the mouse is moved, pressed or
// wheeled, and comes back with the next key. Watches the application's events (UI thread).
class RibbonKeyMark : public QObject {
    Q_OBJECT
public:
    explicit RibbonKeyMark(QWidget* ribbon);
    ~RibbonKeyMark() override;

    //! A button of the ribbon: the mark stands on it while it holds the keyboard.
    void Watch(QAbstractButton* button);
    //! The button drawn with the mark, or null.
    QAbstractButton* MarkedButton() const;
    //! The keys were used, and may have moved: the mark goes where they are now.
    void KeyboardUsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseUsed();
    //! The widget the keys go to: a pop-up's, else the active window's, else the ribbon window's.
    QWidget* KeyHolder() const;
    //! Puts the mark on the ribbon button the keys go to while the keyboard is in use, else hides it.
    void Follow();

    //! The watched button an object is, or null.
    QAbstractButton* Watched(const QObject* object) const;

    QWidget* m_ribbon;
    std::vector<QPointer<QAbstractButton>> m_buttons;
    QPointer<QWidget> m_mark;
    QPointer<QAbstractButton> m_marked;
    bool m_keyboard = false;
    // Where the mouse was when the keys took over: a move event to the same place
    // (one the window system makes when a window appears under it) is no use of the mouse.
    QPoint m_cursor;
};
