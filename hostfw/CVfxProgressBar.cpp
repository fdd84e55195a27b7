/*
 * Shows progress in a dialog when a widget application exists, and otherwise only counts. Create
 * and SetText restart the count at 0 of the total. StepIt advances it, and Close or the destructor
 * destroy the dialog.
 */
#include "hostfw/CVfxProgressBar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

CVfxProgressBar::CVfxProgressBar() = default;

CVfxProgressBar::~CVfxProgressBar()
{
    Close();
}

void CVfxProgressBar::Create(const std::string& text, int total)
{
    m_pos = 0;
    m_total = total;
    // Under a non-widget application no dialog is built. A second Create reuses the existing
    // dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>();
        m_dialog->setCancelButton(nullptr);
        // The plug-in's text (a part's name in it) shows as written.
        auto* label = new QLabel(m_dialog.get());
        label->setTextFormat(Qt::PlainText);
        m_dialog->setLabel(label);
        // The dialog appears only once the operation has lasted 500 ms.
        m_dialog->setMinimumDuration(500);
    }
    SetText(text, total);
}

void CVfxProgressBar::SetText(const std::string& text, int total)
{
    m_pos = 0;
    m_total = total;
    if (m_dialog) {
        m_dialog->setLabelText(QString::fromStdString(text));
        m_dialog->setRange(0, total);
        m_dialog->setValue(0);
    }
}

void CVfxProgressBar::StepIt()
{
    // The count stops at the total, so extra steps leave the bar full.
    if (m_pos < m_total)
        ++m_pos;
    if (m_dialog)
        m_dialog->setValue(m_pos);
}

void CVfxProgressBar::Close()
{
    m_dialog.reset();
}
