/*
 * Binds a double owned elsewhere to the edit through a DecimalRange. Bind and SetValue write into
 * the bound value, and the base class's text handling reaches it through SetValueFromText and
 * FormatValue. StepValue moves it by arrow steps. Every write passes the range's rounding and
 * bounds test, and nothing is written while no value is bound.
 */
#include "viewer/dialogs/CNumericDoubleEdit.h"

#include "viewer/dialogs/NumericKeyFilter.h"

CNumericDoubleEdit::CNumericDoubleEdit(QWidget* parent) : CNumericEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CNumericDoubleEdit::Bind(double* value, double min, double max, int precision)
{
    m_value = value;
    m_range = DecimalRange(min, max, precision);
    // A value kept with more decimals than the field shows (an older profile's
    // 50.09996) becomes the number shown, so OK uses what the user saw.
    if (m_value && m_range.Contains(m_range.Shown(*m_value)))
        *m_value = m_range.Shown(*m_value);
    UpdateText();
}

void CNumericDoubleEdit::SetValue(double x)
{
    if (m_value && m_range.Contains(x))
        *m_value = x;
    UpdateText();
    // Setting the value, formatting it, then reparsing that text makes the stored value equal the
    // rounded number shown: with 3 decimals, 1.23456 shows as 1.235 and is stored as 1.235.
    SetValueFromText(text());
    UpdateText();
}

bool CNumericDoubleEdit::StepValue(double delta)
{
    if (!m_value)
        return false;
    const bool taken = m_range.Step(*m_value, delta);
    UpdateText();
    return taken;
}

bool CNumericDoubleEdit::IsValidChar(QChar c) const
{
    return NumericKeyFilter::IsValidChar(c, true);
}

void CNumericDoubleEdit::SetValueFromText(const QString& text)
{
    if (m_value)
        m_range.TakeText(text.toStdString(), *m_value);
}

QString CNumericDoubleEdit::FormatValue() const
{
    return m_value ? QString::fromStdString(m_range.Format(*m_value)) : QString();
}
