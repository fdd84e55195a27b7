#pragma once

#include "outside/LxData.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The rules of the LandXML attribute records, apart from any widget: how long a
// text may be, how the datum difference is read and written, and how the time
// stamp becomes the XML's xs:dateTime.
class LandXmlAttrRules {
public:
    static constexpr std::size_t kMaxFieldBytes = 127;   // CP932 bytes
    static constexpr std::size_t kTextCount = 14;
    //! The time stamp's place among the texts (作成日時).
    static constexpr std::size_t kTimeStampText = 6;
    //! The texts' names as the attribute dialog labels them, in the order of Texts.
    static constexpr std::array<const char*, kTextCount> kLabels = {
        "工事名", "工事の説明", "工事段階", "適用基準",
        "作成者", "作成者URL", "作成日時", "アプリケーション名", "バージョン",
        "座標系名", "水平基準", "鉛直基準", "平面直角座標系", "平面直角座標系の説明",
    };

    //! The three records' texts in the order of kLabels.
    static std::array<std::string*, kTextCount> Texts(LxDATA_Project& project, LxDATA_Application& application,
                                                      LxDATA_Coordinate& coordinate);
    static std::array<const std::string*, kTextCount> Texts(const LxDATA_Project& project,
                                                            const LxDATA_Application& application,
                                                            const LxDATA_Coordinate& coordinate);
    //! True when a record text can stand in the XML file as it is: UTF-8 of one line,
    //! no control character (a tab and a line break neither: the texts are one line)
    //! and no character XML 1.0 forbids.
    static bool WritableText(std::string_view utf8);
    //! True when a stored text is one the attribute dialog takes as it stands:
    //! writable, and every character kept as itself by CP932 (`Cp932FirstUnkept`).
    static bool UsableText(std::string_view utf8);

    //! The longest whole-character prefix whose CP932 form takes at most 127 bytes.
    static std::string CutField(std::string_view utf8);
    //! Cuts every text of the three records.
    static void CutAll(LxDATA_Project& project, LxDATA_Application& application, LxDATA_Coordinate& coordinate);
    //! The datum difference as stored ("0.000"), whatever the process locale.
    static std::string FormatDifference(double metres);
    //! Reads a stored or typed difference in the C locale; nullopt when it is not a
    //! finite number.
    static std::optional<double> ParseDifference(std::string_view text);
    //! "YYYY-MM-DD HH:MM:SS" -> "YYYY-MM-DDTHH:MM:SS"; nullopt for anything else,
    //! a day the calendar does not have, a time past 23:59:59 or the year 0000 (which
    //! XML Schema's dateTime does not have) too.
    static std::optional<std::string> ToXmlDateTime(std::string_view timeStamp);
    //! The refusal of a 作成日時 that is no date and time ToXmlDateTime reads (the year
    //! 0000 said as such); "" for one it reads.
    static std::string TimeStampRefusal(std::string_view timeStamp);
    //! The zone texts for zone 1..19 ("9(X,Y)", "第9系"); false for other zones.
    static bool ZoneTexts(int zone, std::string& name, std::string& desc);
};
