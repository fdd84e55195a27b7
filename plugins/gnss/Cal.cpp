/*
 * Holds the context of one GNSS calculation. Unless noCalc is nonzero, the constructor evaluates
 * the table at once and reports the outcome to the host. The result code, kind names, unheld value
 * and texts are then read back through the accessors.
 */
#include "plugins/gnss/Cal.h"

#include "plugins/common/CalcReport.h"
#include "plugins/gnss/GnssEvaluation.h"
#include "plugins/gnss/GnssResultMessages.h"

#include "hostfw/CPartDB.h"
#include "hostfw/CVApp.h"
#include "hostfw/Tab04827Data.h"
#include "hostfw/gnss/KjnXyda_Nt.h"

namespace mod04827 {

Cal::Cal(const PartData& data, short noCalc, PartSystem* handle)
    : m_data(std::make_unique<Tab04827Data>(data)),
      m_coordinates(std::make_unique<KjnXyda_Nt>()),
      m_handle(handle ? handle : GetCurrentPartSystem()),
      m_noCalc(noCalc)
{
    // With noCalc nonzero nothing is evaluated or reported: the result code stays 0 and the texts
    // stay empty.
    if (noCalc != 0) return;
    m_workKindName.clear();
    m_surveyKindName.clear();
    RunEvaluation();
    Report(data);
}

Cal::~Cal() = default;

bool Cal::RunEvaluation()
{
    const GnssEvaluation evaluation(*m_data, m_handle);
    m_resultCode = evaluation.ResultCode();
    m_workKindName = evaluation.WorkKindName();
    m_surveyKindName = evaluation.SurveyKindName();
    m_unheld = evaluation.Unheld();
    // Texts are cleared first, so a failed rerun never leaves old texts beside a failing code.
    m_texts = {};
    if (m_resultCode != kResultOk) return false;
    m_texts = evaluation.Texts();
    return true;
}

// The GNSS title puts the report name first.
void Cal::Report(const PartData& data) const
{
    // Success means code 0; the message is built from the code, both kind names and the unheld
    // value.
    plugcommon::ReportCalcOutcome(data, plugcommon::TitleOrder::ReportFirst, m_resultCode == kResultOk,
                                  ResultMessage(m_resultCode, m_workKindName, m_surveyKindName, m_unheld), m_handle);
}

}  // namespace mod04827
