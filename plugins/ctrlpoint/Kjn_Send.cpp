/*
 * Carries one CSV export of the control-point quality table. RunEvaluation evaluates on the
 * current system and keeps the status, row, kind, grade and unheld value for the message. WriteCsv
 * prints the texts, which are taken only from a successful run.
 */
#include "plugins/ctrlpoint/Kjn_Send.h"

#include "hostfw/Tab00519Data.h"
#include "hostfw/gnss/KjnXyda_Nt.h"
#include "plugins/common/CsvCommand.h"
#include "plugins/ctrlpoint/Mod00519Table.h"
#include "plugins/ctrlpoint/ControlPointCsv.h"
#include "plugins/ctrlpoint/ControlPointEvaluation.h"
#include "plugins/ctrlpoint/ControlPointStatus.h"
#include "plugins/ctrlpoint/HostControlPointSiblings.h"

namespace mod00519 {

Kjn_Send::Kjn_Send(const PartData& data)
    : TableCarrier(ControlPointPluginTable(), data)
{
}

Kjn_Send::~Kjn_Send() = default;

bool Kjn_Send::RunEvaluation()
{
    // The evaluation is a local, so every field needed later is copied out of it here.
    const ControlPointEvaluation evaluation = EvaluateOnCurrentSystem(*m_data, KjnXyda_Nt());
    SetState(evaluation.status);
    m_itemIndex = evaluation.itemIndex;
    m_itemKind = evaluation.itemKind;
    m_grade = evaluation.grade;
    m_unheld = evaluation.unheld;
    // Texts are copied only on status 0; after a failed run m_texts keeps what it held before.
    if (evaluation.status == kStatusOk)
        m_texts = evaluation.texts;
    return evaluation.status == kStatusOk;
}

int Kjn_Send::WriteCsv(plugcommon::CsvWriter& out)
{
    return plugcommon::WriteQualityTable(*this, out, ControlPointCsv::BuildHeader(*m_data),
                                         ControlPointCsv::BuildElements(*m_data, m_texts));
}

std::string Kjn_Send::GetStateMessage() const
{
    const short state = GetState();
    if (state == kStatusOk)
        return {};
    // Status 3 is the CSV command's own cancellation and is answered here, because
    // EvaluationStatusMessage has no case for it.
    if (state == kStatusOutputCancelled)
        return kMessageOutputCancelled;
    return EvaluationStatusMessage(state, m_itemIndex, m_itemKind, m_grade, m_unheld);
}

bool ExportControlPointCsv(const PartData& data)
{
    // The carrier lives only for this one command, so nothing it read outlasts the export.
    Kjn_Send carrier(data);
    return plugcommon::RunCsvCommand(carrier);
}

} // namespace mod00519
