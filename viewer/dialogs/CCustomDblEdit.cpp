/*
 * Keeps m_value equal to the rounded number on screen. Every change goes through DecimalRange
 * (Shown, Step, TakeText) and then ShowValue rewrites the text.
 */
#include "viewer/dialogs/CCustomDblEdit.h"

CCustomDblEdit::CCustomDblEdit(QWidget* parent) : SelfValueEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    ShowValue();
}

void CCustomDblEdit::SetValue(double value)
{
    m_value = m_range.Shown(value);
    ShowValue();
}

void CCustomDblEdit::SetDecimals(int decimals)
{
    m_range = DecimalRange(m_range.Min(), m_range.Max(), decimals);
    // Setting the value again rounds it to the new decimals.
    SetValue(m_value);
}

bool CCustomDblEdit::StepValue(double delta)
{
    const bool taken = m_range.Step(m_value, delta);
    ShowValue();
    return taken;
}

void CCustomDblEdit::ShowValue()
{
    setText(QString::fromStdString(m_range.Format(m_value)));
}

void CCustomDblEdit::CommitText()
{
    m_range.TakeText(text().toStdString(), m_value);
    ShowValue();
}
