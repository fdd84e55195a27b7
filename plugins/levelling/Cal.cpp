/*
 * Runs the levelling evaluation for a calculation context and reports the outcome at once, unless
 * noCalc is non-zero. It keeps the status, grade and unheld value so that StatusMessage can
 * rebuild the text later.
 */
#include "plugins/levelling/Cal.h"

#include "hostfw/Tab00963Data.h"
#include "hostfw/gnss/KjnXyda_Nt.h"
#include "plugins/common/CalcReport.h"
#include "plugins/levelling/LevellingEvaluation.h"
#include "plugins/levelling/LevellingStatus.h"

namespace mod00963 {

Cal::Cal(const PartData& data, short noCalc)
    : TableCalcContext(data, noCalc)
{
    if (m_noCalc != 0)
        return;
    RunEvaluation();
    Report();
}

Cal::~Cal() = default;

bool Cal::RunEvaluation()
{
    const LevellingEvaluation evaluation(*m_data);
    m_status = evaluation.Status();
    m_grade = evaluation.Grade();
    m_unheld = evaluation.Unheld();
    // The texts are copied only on success, so a failed evaluation leaves m_texts as they were.
    if (m_status == kStatusOk)
        m_texts = evaluation.Texts();
    return m_status == kStatusOk;
}

std::string Cal::StatusMessage() const
{
    return EvaluationStatusMessage(m_status, m_grade, m_unheld);
}

// The levelling title puts the report name first.
void Cal::Report() const
{
    plugcommon::ReportCalcOutcome(*m_data, plugcommon::TitleOrder::ReportFirst, m_status == kStatusOk,
                                  StatusMessage());
}

} // namespace mod00963
