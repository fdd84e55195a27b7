/*
 * Turns an evaluation status into the message shown. Status 30 names its unheld value when one is
 * given, and status 6 uses the grade list's text for the table's grade. Codes without a case of
 * their own get the general failure text.
 */
#include "plugins/levelling/LevellingStatus.h"

#include "plugins/common/CodedCells.h"

namespace mod00963 {

std::string EvaluationStatusMessage(short status, short grade, const std::optional<plugcommon::UnheldValue>& unheld)
{
    // Status 30 without a value falls to the default case, the general failure text.
    if (status == kStatusValueNotHeld && unheld)
        return plugcommon::UnheldValueMessage(*unheld);
    switch (status) {
    case kStatusOk: return {};
    case kStatusNoNetwork: return "等級区分が適合する水準網が指示されていません。";
    case kStatusNoNote:
        return "指示された水準測量観測手簿について、等級区分が適合し、かつ計算できるものがありません。";
    case kStatusNoRoute:
        return "指示された水準点検路線について、等級区分が適合し、かつ計算済みのものがありません。";
    case kStatusGradeNotAllowed: return plugcommon::LevellingGradeList().NotHeldText(grade);
    default: return kMessageDataFailure;
    }
}

} // namespace mod00963
