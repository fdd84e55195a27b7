/*
 * Turns an evaluation status into the message the calculation reports; status 30 uses the shared
 * unheld-value text when the value is known.
 */
#include "plugins/ctrlpoint/ControlPointStatus.h"

#include "plugins/common/CodedCells.h"

#include <cstdio>

namespace mod00519 {

std::string EvaluationStatusMessage(short status, int itemIndex, const std::string& itemKind, short grade,
                                    const std::optional<plugcommon::UnheldValue>& unheld)
{
    // Status 30 without a named value has no case in the switch, so it falls to the general
    // failure text.
    if (status == kStatusValueNotHeld && unheld)
        return plugcommon::UnheldValueMessage(*unheld);
    switch (status) {
    case kStatusOk:
        return kMessageDone;
    case kStatusNoStrictNetwork:
        return "等級区分が適合する厳密網が指示されていません。";
    case kStatusNoArbitraryNetwork:
        return "等級区分が適合する任意網が指示されていません。";
    case kStatusNoSingleRoute:
        return "等級区分が適合する単路線が指示されていません。";
    case kStatusHandbookDbClosed:
        return "基準点点検手簿のパートが開けません。";
    case kStatusMeasurementUnreadable:
        return "基準点点検手簿のパートから取得できないデータがあります。";
    case kStatusCheckCalcWrongGrade: {
        char number[16];
        // The row is shown counted from 1: itemIndex 0 prints [1].
        std::snprintf(number, sizeof number, "%d", itemIndex + 1);
        return std::string("等級区分が適合しない点検計算パートが指示されています。\n項番[") + number + "][" +
               itemKind + "]";
    }
    case kStatusGradeNotAllowed:
        return plugcommon::ControlPointGradeList().NotHeldText(grade);
    // Codes without a case here, such as 3 and 9, give the general failure text.
    default:
        return kMessageGeneralFailure;
    }
}

} // namespace mod00519
