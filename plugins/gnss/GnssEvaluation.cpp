#include "plugins/gnss/GnssEvaluation.h"

#include "plugins/gnss/GnssConditionLoader.h"
#include "plugins/gnss/GnssResultMessages.h"
#include "plugins/gnss/GnssTableAccess.h"
#include "plugins/gnss/GnssTextBuilder.h"

#include "hostfw/CVApp.h"

namespace mod04827 {

GnssEvaluation::GnssEvaluation(const Tab04827Data& data, PartSystem* handle)
{
    GnssConditionLoader loader(data, handle ? handle : GetCurrentPartSystem());
    m_code = loader.Load();
    m_workKindName = loader.WorkKindName();
    m_surveyKindName = loader.SurveyKindName();
    if (m_code != kResultOk) return;
    const int kind = loader.SurveyKind();
    const auto switches = ReadSwitches(data, VariantOfKind(kind)).value_or(std::array<short, 5>{});
    const GnssTextBuilder builder(kind, switches, loader.Limits(), loader.Quantities());
    // Refused before any text is made, so nothing reports success for a value no
    // form or CSV line can carry.
    m_unheld = builder.FindUnheldValue();
    if (m_unheld) {
        m_code = kResultValueNotHeld;
        return;
    }
    m_texts = builder.Build();
}

}  // namespace mod04827
