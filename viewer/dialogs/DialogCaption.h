#pragma once

class QWidget;

// The width a dialog needs for its title bar to show its caption whole: the
// caption in bold, as title bars draw it, with room beside it for the window's
// icon and its buttons.
int CaptionWidth(const QWidget& dialog);
//! Raises the dialog's minimum width to that (call after setting the caption).
void KeepCaptionWhole(QWidget& dialog);
