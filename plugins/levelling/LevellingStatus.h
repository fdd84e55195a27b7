#pragma once

#include <optional>
#include <string>

#include "plugins/common/HeldValueCheck.h"

namespace mod00963 {

// Outcomes of the levelling evaluation and the CSV command.
inline constexpr short kStatusOk = 0;
inline constexpr short kStatusNoNetwork = 1;
inline constexpr short kStatusNoNote = 2;
inline constexpr short kStatusOutputCancelled = 3;
inline constexpr short kStatusNoRoute = 4;
// The table or a sibling database could not be read at all.
inline constexpr short kStatusDataFailure = 5;
// The table's grade is none the tolerance table knows.
inline constexpr short kStatusGradeNotAllowed = 6;
// A collected value the table cannot print (the evaluation's UnheldValue names it).
inline constexpr short kStatusValueNotHeld = 30;

inline constexpr const char* kMessageDataFailure = "計算データの取得に失敗しました。";
inline constexpr const char* kMessageOutputCancelled = "出力を中止しました。";

// The text of an evaluation status for the calculation context: 1, 2 and 4 their own,
// 6 the table's grade and the grades allowed, 30 the refused value, any other failure
// the general text; "" for 0.
std::string EvaluationStatusMessage(short status, short grade = 0,
                                    const std::optional<plugcommon::UnheldValue>& unheld = std::nullopt);

} // namespace mod00963
