/*
 * Connects the GNSS evaluation to the shared CSV command. RunEvaluation stores the result code as
 * the carrier's state, together with the kind names and refused value the message needs, and keeps
 * the texts only on success. WriteCsv reads the part's table set for its survey kind, builds the
 * CSV content from those texts and writes it as a quality table. ExportEvaluationCsv runs this
 * sequence for one part through RunCsvCommand.
 */
#include "plugins/gnss/Kjn_Send.h"

#include "plugins/common/CsvCommand.h"
#include "plugins/gnss/GnssCsvContent.h"
#include "plugins/gnss/GnssEvaluation.h"
#include "plugins/gnss/GnssPluginTable.h"
#include "plugins/gnss/GnssResultMessages.h"
#include "plugins/gnss/GnssTableAccess.h"

#include "hostfw/CVApp.h"
#include "hostfw/Tab04827Data.h"

namespace mod04827 {

// Builds its own Tab04827Data from data; a null handle falls back to the current part system.
Kjn_Send::Kjn_Send(const PartData& data, PartSystem* handle)
    : plugcommon::Kjn_Send(GnssPluginTable()),
      m_data(std::make_unique<Tab04827Data>(data)),
      m_handle(handle ? handle : GetCurrentPartSystem())
{
}

Kjn_Send::~Kjn_Send() = default;

bool Kjn_Send::RunEvaluation()
{
    const GnssEvaluation evaluation(*m_data, m_handle);
    SetState(evaluation.ResultCode());
    m_workKindName = evaluation.WorkKindName();
    m_surveyKindName = evaluation.SurveyKindName();
    m_unheld = evaluation.Unheld();
    // Texts are cleared first, so a failed evaluation never leaves an earlier run's texts for
    // WriteCsv.
    m_texts = {};
    if (evaluation.ResultCode() != kResultOk) return false;
    m_texts = evaluation.Texts();
    return true;
}

int Kjn_Send::WriteCsv(plugcommon::CsvWriter& out)
{
    GnssTableSet set;
    ReadTableSet(*m_data, VariantOfKind(ReadSurveyKind(*m_data)), set);
    const GnssCsvContent csv = BuildGnssCsvContent(set, m_texts);
    std::vector<plugcommon::QualityElement> elements;
    elements.reserve(csv.elements.size());
    for (const CsvElementValues& e : csv.elements)
        elements.push_back(e.values);
    return plugcommon::WriteQualityTable(*this, out, csv.title, csv.date, csv.levelDescription, elements);
}

std::string Kjn_Send::GetStateMessage() const
{
    // Cancellation keeps the base class message, and success has no message.
    if (GetState() == kStateCancelled) return plugcommon::Kjn_Send::GetStateMessage();
    if (GetState() == kResultOk) return {};
    return ResultMessage(GetState(), m_workKindName, m_surveyKindName, m_unheld);
}

int ExportEvaluationCsv(const PartData& data)
{
    Kjn_Send carrier(data);
    return plugcommon::RunCsvCommand(carrier) ? 1 : 0;
}

}  // namespace mod04827
