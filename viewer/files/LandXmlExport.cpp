/*
 * Reads the LandXML records from the profile, lets the attribute dialog edit them, writes them
 * back and saves every shown TIN as a surface in survey coordinates. ExportLandXmlFile runs these
 * steps in order, and the profile is written only after the dialog accepts.
 */
#include "viewer/files/LandXmlExport.h"

#include "outside/CModelDataMng.h"
#include "outside/CnvLandXML.h"
#include "outside/LandXmlAttrRules.h"
#include "platform/Cp932.h"
#include "platform/IProfile.h"
#include "platform/MessageBox.h"

#include <array>

#include <ctime>

namespace landxml {
namespace {

// The profile section every key of the records is read from and written to.
constexpr const char* kSection = "SectionGlView";

// The profile keys and defaults of the record texts, in the order of LandXmlAttrRules::Texts.
constexpr std::array<const char*, LandXmlAttrRules::kTextCount> kKeys = {
    "LxProjectname", "LxProjectdic", "LxProjectprojectPhase", "LxProjectapplicationCriterion",
    "LxApplicationmanufacturer", "LxApplicationmanufacturerURL", "LxApplicationtimeStamp", "LxApplicationname",
    "LxApplicationversion", "LxCoordinatename", "LxCoordinatehorizontalDatum", "LxCoordinateverticalDatum",
    "LxCoordinateCoordinatemName", "LxCoordinatedesc",
};
// Defaults in the same positions as the keys, used for missing keys and for stored texts
// UsableText refuses.
constexpr std::array<const char*, LandXmlAttrRules::kTextCount> kDefaults = {
    "道路詳細設計", "", "詳細", "LandXmlVer.1.0", "BRALDEN.LTD", "https://www.bralden.co.jp/", "", "ORVANE", "xxxxxx",
    "CRS1", "JGD2011", "T.P", "9(X,Y)", "第9系",
};
// Positions in Texts of the plane coordinate name and description, which a known zone replaces.
constexpr std::size_t kPlaneCoordinateNameText = 12;
constexpr std::size_t kPlaneCoordinateDescText = 13;

}  // namespace

std::vector<std::size_t> LoadLandXmlAttributes(tessara::IProfile& profile, LxDATA_Project& p, LxDATA_Application& a,
                                               LxDATA_Coordinate& c)
{
    std::vector<std::size_t> unused;
    const auto texts = LandXmlAttrRules::Texts(p, a, c);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A character CP932 keeps only as another reads as the field would show it typed.
        std::string stored = tessara::Cp932KeptText(profile.GetProfileString(kSection, kKeys[i], kDefaults[i]));
        // A refused text is noted by its position and replaced by its default, so the record holds
        // the default instead.
        if (!LandXmlAttrRules::UsableText(stored)) {
            unused.push_back(i);
            stored = kDefaults[i];
        }
        *texts[i] = LandXmlAttrRules::CutField(stored);
    }
    // A missing or unparsable difference reads as 0.0.
    c.differTP = LandXmlAttrRules::ParseDifference(profile.GetProfileString(kSection, "LxCoordinatedifferTP", "0.0"))
                     .value_or(0.0);
    return unused;
}

void SaveLandXmlAttributes(tessara::IProfile& profile, const LxDATA_Project& p, const LxDATA_Application& a,
                           const LxDATA_Coordinate& c)
{
    tessara::ProfileBatch batch(profile);
    const auto texts = LandXmlAttrRules::Texts(p, a, c);
    // Texts are stored cut to what the record holds.
    for (std::size_t i = 0; i < texts.size(); ++i)
        profile.WriteProfileString(kSection, kKeys[i], LandXmlAttrRules::CutField(*texts[i]));
    profile.WriteProfileString(kSection, "LxCoordinatedifferTP", LandXmlAttrRules::FormatDifference(c.differTP));
}

void AppendTinSurface(const CVertexMng& tin, const MTRX& toSurvey, LxVertexLists& vertices,
                      LxTriangleLists& triangles)
{
    // A store with no vertex or no triangle adds no empty surface, so the vertex and triangle
    // lists stay paired.
    if (tin.GetVertexSize() == 0 || tin.GetTriangleCount() == 0) return;
    std::vector<CLxVertex>& v = vertices.emplace_back();
    v.reserve(std::size_t(tin.GetVertexSize()));
    for (std::int64_t i = 0; i < tin.GetVertexSize(); ++i) {
        float x = 0, y = 0, z = 0;
        tin.GetVertexVal(i, x, y, z);
        double sx = x, sy = y;
        // Only x and y go through the survey transform; z is kept as stored, widened to double.
        toSurvey.XY(&sx, &sy);
        v.push_back({sx, sy, double(z)});
    }
    std::vector<CLxIndexedTriangle>& t = triangles.emplace_back();
    t.reserve(tin.m_triangles.size());
    // Triangle indices are copied as they are, so they index this surface's own vertex list.
    for (const CIndexedTriangle& tri : tin.m_triangles) t.push_back({{tri.m_idx[0], tri.m_idx[1], tri.m_idx[2]}});
}

void CollectSurfaces(const CModelDataMng& store, const MTRX& toSurvey, LxVertexLists& vertices,
                     LxTriangleLists& triangles)
{
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        const CPCloudMng* g = store.GetGroup(i);
        // A group counts only when both it and its TIN are shown.
        if (g && g->IsShowGroup() && g->IsShowTin()) AppendTinSurface(*g, toSurvey, vertices, triangles);
    }
    if (store.IsShowCADGroup() && store.IsShowCADTin()) AppendTinSurface(store.m_cadTin, toSurvey, vertices, triangles);
    if (store.IsShow3DStructureGroup()) {
        if (store.IsShowBuildTin()) {
            // The building's six sets as one surface, each set's indices raised by the
            // vertices of the sets before it.
            CVertexMng joined;
            for (int s = 0; s < 6; ++s) {
                const CVertexMng& set = store.m_structure[std::size_t(s)];
                if (set.GetVertexSize() == 0 || set.GetTriangleCount() == 0) continue;
                // For example, with 4 vertices from earlier sets, this set's index 0 becomes 4 and
                // index 2 becomes 6; empty sets add nothing to the base.
                const std::uint32_t base = std::uint32_t(joined.GetVertexSize());
                for (const auto& v : set.m_vertices) joined.m_vertices.push_back(v);
                for (CIndexedTriangle t : set.m_triangles) {
                    for (std::uint32_t& i : t.m_idx) i += base;
                    joined.m_triangles.push_back(t);
                }
            }
            AppendTinSurface(joined, toSurvey, vertices, triangles);
        }
        // Stores 6 to 11, each its own surface, in the order of these flags.
        const int shown[6] = {store.IsShowRoadBridgeTin(), store.IsShowLightingTin(), store.IsShowUtilityPoleTin(),
                              store.IsShowHighTowerTin(), store.IsShowRailRoadTin(), store.IsShowChimneyTin()};
        for (int k = 0; k < 6; ++k)
            if (shown[k]) AppendTinSurface(store.m_structure[std::size_t(6 + k)], toSurvey, vertices, triangles);
    }
    const CPCloudMng& view = store.m_viewCloud;
    if (view.IsShowGroup() && view.IsShowTin()) AppendTinSurface(view, toSurvey, vertices, triangles);
}

int ExportLandXmlFile(const CModelDataMng& store, const MTRX& toSurvey, const std::string& path, int zone,
                      tessara::IProfile& profile, const AttributeDialog& dialog, const std::string& timeStamp)
{
    // An empty path returns 0 before the profile is read or the dialog shown.
    if (path.empty()) return 0;
    LxDATA_Project project;
    LxDATA_Application application;
    LxDATA_Coordinate coordinate;
    std::vector<std::size_t> unused = LoadLandXmlAttributes(profile, project, application, coordinate);
    // The given time stamp replaces the stored one before the dialog shows it.
    application.timeStamp = LandXmlAttrRules::CutField(timeStamp);
    const bool zoned = LandXmlAttrRules::ZoneTexts(zone, coordinate.planeCoordinateName, coordinate.planeCoordinateDesc);
    // A stored text the dialog shows in its default's place is named; one replaced
    // anyway (the time stamp, the zone's texts) is not.
    std::erase_if(unused, [&](std::size_t i) {
        // Drops the time stamp always, and the plane coordinate texts when the zone replaced them,
        // since their stored values go unused.
        return i == LandXmlAttrRules::kTimeStampText || (zoned && (i == kPlaneCoordinateNameText || i == kPlaneCoordinateDescText));
    });
    if (!unused.empty()) {
        std::string labels;
        // Labels are joined with the ideographic comma.
        for (std::size_t i : unused)
            labels += (labels.empty() ? "" : "、") + std::string(LandXmlAttrRules::kLabels[i]);
        tessara::MessageBox("保存されていた" + labels + "の値は書き出せない文字を含むため、既定の値に戻しました。",
                            tessara::kDefaultMessageCaption, tessara::MB_OK | tessara::MB_ICONINFORMATION);
    }
    // An empty dialog counts as cancelled: -1, with the profile left unchanged.
    if (!dialog || !dialog(project, application, coordinate)) return -1;
    // Texts are cut again after editing, so both the profile and the file get what the records
    // hold.
    LandXmlAttrRules::CutAll(project, application, coordinate);
    SaveLandXmlAttributes(profile, project, application, coordinate);
    LxVertexLists vertices;
    LxTriangleLists triangles;
    CollectSurfaces(store, toSurvey, vertices, triangles);
    // The writer's result maps to 1 for written and 0 for failed.
    return CnvLandXML_SAVE(path.c_str(), project, application, coordinate, vertices, triangles, nullptr) ? 1 : 0;
}

std::string CurrentTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // An empty string when the local time cannot be worked out.
    if (!localtime_r(&now, &local)) return {};
    char text[32];
    // strftime returns 0 when the text does not fit, which also gives an empty string.
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
    return text;
}

}  // namespace landxml
