#pragma once

#include <Qt>

// A key that only changes what other keys mean (Ctrl, Shift, ...). Alt is left out:
// alone, it shows the ribbon's key tips.
inline bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_AltGr ||
           key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}
