#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

// While a modal box or dialog is open, the windows behind it are blocked: a click, a
// key or the window manager's close that the display brings them is dropped by the
// toolkit without a trace, as every desktop refuses them, and the box in front
// answers first. This filter makes the refusal visible: the box comes to the front
// with the keyboard, the display beeps, and `refused` is told what was refused, for
// a word in the window behind. Nothing of the press is kept or run later. Only on an
// X display (elsewhere it does nothing); UI thread only.
class InputBehindBox : public QAbstractNativeEventFilter {
public:
    enum class Kind { Press, Close };
    //! The words for a click or key refused behind a box, and for a close.
    static constexpr const char* kPressRefused =
        "ダイアログを表示中のため、操作できません。ダイアログを閉じてから操作してください。";
    static constexpr const char* kCloseRefused =
        "ダイアログを表示中のため、終了できません。ダイアログを閉じてから終了してください。";

    explicit InputBehindBox(std::function<void(Kind)> refused);
    ~InputBehindBox() override;
    InputBehindBox(const InputBehindBox&) = delete;
    InputBehindBox& operator=(const InputBehindBox&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    //! True when the window of this id is shown and blocked by the open modal window.
    static bool Blocked(std::uint32_t window);

    std::function<void(Kind)> m_refused;
    std::uint32_t m_protocols = 0;     // the atom WM_PROTOCOLS
    std::uint32_t m_deleteWindow = 0;  // the atom WM_DELETE_WINDOW
    std::uint8_t m_inputOpcode = 0;    // the X input extension's; 0: none
    bool m_installed = false;
};
