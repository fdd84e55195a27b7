#include "viewer/dialogs/CCustomStatic.h"

// Its texts (a dialog's description, a caller's question naming a group) show as written.
CCustomStatic::CCustomStatic(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void CCustomStatic::SetWhiteBackground()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    update();
}
