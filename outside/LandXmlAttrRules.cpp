/*
 * Holds the rules for the fourteen texts of the project, application and coordinate records, used
 * both when they are edited and when they are written. Texts exposes them as pointers in kLabels
 * order, so the writability checks, CutAll and the writer's error messages all walk one list.
 * ToXmlDateTime checks and converts the time stamp, and TimeStampRefusal builds its refusal
 * messages from the same check. FormatDifference and ParseDifference write and read the datum
 * difference, and ZoneTexts makes the plane-coordinate zone texts.
 */
#include "outside/LandXmlAttrRules.h"

#include "platform/Cp932.h"
#include "platform/Numbers.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

std::string LandXmlAttrRules::CutField(std::string_view utf8)
{
    return tessara::CutToCp932Bytes(utf8, kMaxFieldBytes);
}

std::array<std::string*, LandXmlAttrRules::kTextCount> LandXmlAttrRules::Texts(LxDATA_Project& p,
                                                                                 LxDATA_Application& a,
                                                                                 LxDATA_Coordinate& c)
{
    // The order must match kLabels, since callers report a text by its index there; the time stamp
    // sits at index 6, kTimeStampText.
    return {&p.name, &p.desc, &p.projectPhase, &p.applicationCriterion, &a.manufacturer, &a.manufacturerURL,
            &a.timeStamp, &a.name, &a.version, &c.name, &c.horizontalDatum, &c.verticalDatum,
            &c.planeCoordinateName, &c.planeCoordinateDesc};
}

std::array<const std::string*, LandXmlAttrRules::kTextCount> LandXmlAttrRules::Texts(const LxDATA_Project& p,
                                                                                       const LxDATA_Application& a,
                                                                                       const LxDATA_Coordinate& c)
{
    // The same members, only read.
    const auto texts = Texts(const_cast<LxDATA_Project&>(p), const_cast<LxDATA_Application&>(a),
                             const_cast<LxDATA_Coordinate&>(c));
    // The const_cast above only reuses the one list; nothing is written through these pointers.
    std::array<const std::string*, kTextCount> read{};
    std::copy(texts.begin(), texts.end(), read.begin());
    return read;
}

bool LandXmlAttrRules::WritableText(std::string_view utf8)
{
    // QString::fromUtf8 replaces malformed sequences, so re-encoding differs from the input
    // exactly when the bytes were not valid UTF-8.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (text.toUtf8() != QByteArray::fromRawData(utf8.data(), static_cast<qsizetype>(utf8.size())))
        return false;  // not UTF-8: the bytes would not read back
    // For example "a\tb" is refused at the tab (0x09), and a surrogate code point or U+FFFE at
    // that character.
    for (const char32_t c : text.toUcs4()) {
        // XML 1.0 Char: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF];
        // the one-line texts take none of the three controls it allows, nor DEL.
        if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
            return false;
    }
    return true;
}

bool LandXmlAttrRules::UsableText(std::string_view utf8)
{
    // Cp932FirstUnkept gives npos only when every character keeps its own CP932 form.
    return WritableText(utf8) && tessara::Cp932FirstUnkept(utf8) == std::string_view::npos;
}

void LandXmlAttrRules::CutAll(LxDATA_Project& p, LxDATA_Application& a, LxDATA_Coordinate& c)
{
    for (std::string* s : Texts(p, a, c))
        *s = CutField(*s);
}

std::string LandXmlAttrRules::FormatDifference(double metres)
{
    // Non-finite values become 0 with three decimals, so the stored text always reads back through
    // ParseDifference.
    return tessara::FormatFixed(std::isfinite(metres) ? metres : 0.0, 3);
}

std::optional<double> LandXmlAttrRules::ParseDifference(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Surrounding whitespace is trimmed first, so " 1.5 " reads as 1.5; text for NaN or infinity
    // is refused below.
    const auto v = tessara::ParseDouble(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<std::string> LandXmlAttrRules::ToXmlDateTime(std::string_view t)
{
    // 0123456789012345678
    // YYYY-MM-DD HH:MM:SS
    if (t.size() != 19) return std::nullopt;
    // Positions 4 and 7 must be '-', 10 a space, and 13 and 16 ':', with every other position a
    // digit; this fixes the 19-byte shape before any number is read.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const bool sep = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (sep) {
            const char want = i == 10 ? ' ' : (i < 10 ? '-' : ':');
            if (c != want) return std::nullopt;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    // Reads a run of digits that the loop above has already checked, e.g. number(5, 2) is the
    // month.
    const auto number = [&](std::size_t at, std::size_t digits) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + unsigned(t[i] - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(int(number(0, 4))), std::chrono::month(number(5, 2)),
                                          std::chrono::day(number(8, 2))};
    // day.ok() refuses a day the month lacks, such as the 29th of February outside a leap year;
    // year 0000 passes ok() but is refused here, and seconds stop at 59.
    if (number(0, 4) == 0 || !day.ok() || number(11, 2) > 23 || number(14, 2) > 59 || number(17, 2) > 59) return std::nullopt;
    std::string out(t);
    // Only the separator changes: index 10 goes from a space to 'T'.
    out[10] = 'T';
    return out;
}

std::string LandXmlAttrRules::TimeStampRefusal(std::string_view timeStamp)
{
    // An empty result means the stamp is accepted.
    if (ToXmlDateTime(timeStamp)) return {};
    // Read as 2000, a leap year as 0000 is, the text is a date and time but for its year.
    if (timeStamp.substr(0, 4) == "0000" && ToXmlDateTime("2000" + std::string(timeStamp.substr(4))))
        return std::string(kLabels[kTimeStampText]) + "には0001年から9999年までの日時を入力してください。";
    // Any other failure gets the message naming the expected YYYY-MM-DD hh:mm:ss form, prefixed
    // with the time stamp's label.
    return std::string(kLabels[kTimeStampText]) + "には日時を「YYYY-MM-DD hh:mm:ss」の形で入力してください。";
}

bool LandXmlAttrRules::ZoneTexts(int zone, std::string& name, std::string& desc)
{
    // Outside 1..19 the outputs keep their old values; zone 9 gives the name "9(X,Y)".
    if (zone < 1 || zone > 19) return false;
    name = std::to_string(zone) + "(X,Y)";
    desc = "第" + std::to_string(zone) + "系";
    return true;
}
