/*
 * Writes one or more TIN surfaces, with the project, application and coordinate records, as a
 * LandXML 1.2 document. CnvLandXML_SAVE first checks everything: the vertex and triangle lists
 * match, coordinates are finite, indexes are in range and WritableText accepts every record text.
 * A refused save therefore writes nothing. It then builds the tree with pugixml, formats numbers
 * locale-free through the helpers here, and passes the serialised text to AtomicWriteFile. It
 * returns 1 on success and 0 on any refusal, logging each refusal except a bad path or mismatched
 * list counts.
 */
#include "outside/CnvLandXML.h"

#include "outside/LandXmlAttrRules.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <ctime>
#include <sstream>

namespace {

// Shortest fixed-point text that reads back to the same double, locale-free.
void AppendNumber(std::string& out, double v)
{
    // No precision is given, so to_chars picks the shortest digits that read back exactly; 400
    // characters hold the fixed form of any finite double, whose longest (a tiny subnormal) takes
    // about 330.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    out.append(text, r.ptr);
}

void AppendIndex(std::string& out, std::uint64_t v)
{
    // Twenty digits of the largest 64-bit value fit with room to spare.
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

std::string NowDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time, in the same shape as ToXmlDateTime's result, so the caller can split either one
    // at positions 10 and 11.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

void AddProperty(pugi::xml_node feature, const char* label, const std::string& value)
{
    pugi::xml_node p = feature.append_child("Property");
    p.append_attribute("label") = label;
    p.append_attribute("value") = value.c_str();
}

// Surfaces are numbered from 1 in the log, as they are named TIN1, TIN2 and so on in the file.
bool CheckSurface(const std::vector<CLxVertex>& vertices, const std::vector<CLxIndexedTriangle>& triangles,
                  std::size_t surface)
{
    for (const CLxVertex& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            tessara::Log("LandXML: surface %zu has a coordinate that is not finite", surface + 1);
            return false;
        }
    }
    for (const CLxIndexedTriangle& t : triangles) {
        for (std::uint32_t i : t.idx) {
            // Each index is 0-based into this surface's own vertex list; one past the end would
            // make a face name a P that is never written.
            if (i >= vertices.size()) {
                tessara::Log("LandXML: surface %zu names vertex %u of %zu", surface + 1, i, vertices.size());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int CnvLandXML_SAVE(const char* path, const LxDATA_Project& project, const LxDATA_Application& application,
                    const LxDATA_Coordinate& coordinate, const LxVertexLists& vertices,
                    const LxTriangleLists& triangles, QWidget* /*parent*/)
{
    // Each triangle list is paired with the vertex list at the same position, so the counts must
    // match; zero surfaces pass and give an empty Surfaces element.
    if (path == nullptr || *path == '\0' || vertices.size() != triangles.size()) return 0;
    for (std::size_t s = 0; s < vertices.size(); ++s)
        if (!CheckSurface(vertices[s], triangles[s], s)) return 0;
    // A text the file cannot carry is refused, never written escaped: XML readers
    // reject a control character's reference, and the records are one line.
    const auto texts = LandXmlAttrRules::Texts(project, application, coordinate);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!LandXmlAttrRules::WritableText(*texts[i])) {
            tessara::Log("LandXML: the %s text holds a character the file cannot carry", LandXmlAttrRules::kLabels[i]);
            return 0;
        }
    }

    // A stored time stamp that ToXmlDateTime cannot read is replaced by the current local time, so
    // the date and time attributes always come from one well-formed text: from
    // YYYY-MM-DDThh:mm:ss, substr(0, 10) gives YYYY-MM-DD and substr(11) gives hh:mm:ss.
    const std::string stamp = LandXmlAttrRules::ToXmlDateTime(application.timeStamp).value_or(NowDateTime());
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";

    pugi::xml_node root = doc.append_child("LandXML");
    root.append_attribute("xmlns") = "http://www.landxml.org/schema/LandXML-1.2";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xsi:schemaLocation") =
        "http://www.landxml.org/schema/LandXML-1.2 http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd";
    root.append_attribute("version") = "1.2";
    root.append_attribute("date") = stamp.substr(0, 10).c_str();
    root.append_attribute("time") = stamp.substr(11).c_str();

    pugi::xml_node metric = root.append_child("Units").append_child("Metric");
    metric.append_attribute("areaUnit") = "squareMeter";
    metric.append_attribute("linearUnit") = "meter";
    metric.append_attribute("volumeUnit") = "cubicMeter";
    metric.append_attribute("temperatureUnit") = "celsius";
    metric.append_attribute("pressureUnit") = "HPA";
    metric.append_attribute("angularUnit") = "decimal degrees";
    metric.append_attribute("directionUnit") = "decimal degrees";

    pugi::xml_node crs = root.append_child("CoordinateSystem");
    crs.append_attribute("name") = coordinate.name.c_str();
    crs.append_attribute("desc") = coordinate.planeCoordinateDesc.c_str();
    crs.append_attribute("horizontalDatum") = coordinate.horizontalDatum.c_str();
    crs.append_attribute("verticalDatum") = coordinate.verticalDatum.c_str();
    crs.append_attribute("horizontalCoordinateSystemName") = coordinate.planeCoordinateName.c_str();
    pugi::xml_node crsFeature = crs.append_child("Feature");
    // Written with three decimals; a non-finite difference is written as zero.
    AddProperty(crsFeature, "differTP", LandXmlAttrRules::FormatDifference(coordinate.differTP));

    pugi::xml_node proj = root.append_child("Project");
    proj.append_attribute("name") = project.name.c_str();
    proj.append_attribute("desc") = project.desc.c_str();
    pugi::xml_node projFeature = proj.append_child("Feature");
    AddProperty(projFeature, "projectPhase", project.projectPhase);
    AddProperty(projFeature, "applicationCriterion", project.applicationCriterion);

    pugi::xml_node app = root.append_child("Application");
    app.append_attribute("name") = application.name.c_str();
    app.append_attribute("manufacturer") = application.manufacturer.c_str();
    app.append_attribute("manufacturerURL") = application.manufacturerURL.c_str();
    app.append_attribute("version") = application.version.c_str();
    app.append_attribute("timeStamp") = stamp.c_str();

    pugi::xml_node surfaces = root.append_child("Surfaces");
    // Reused for every P and F, so its capacity grows once rather than being allocated per
    // element.
    std::string text;
    for (std::size_t s = 0; s < vertices.size(); ++s) {
        pugi::xml_node surface = surfaces.append_child("Surface");
        surface.append_attribute("name") = ("TIN" + std::to_string(s + 1)).c_str();
        pugi::xml_node def = surface.append_child("Definition");
        def.append_attribute("surfType") = "TIN";
        pugi::xml_node pnts = def.append_child("Pnts");
        for (std::size_t i = 0; i < vertices[s].size(); ++i) {
            const CLxVertex& v = vertices[s][i];
            pugi::xml_node p = pnts.append_child("P");
            // P ids count from 1, which is why face indexes below add 1 to the 0-based vertex
            // index: vertex 0 is written as 1.
            p.append_attribute("id") = static_cast<unsigned long long>(i + 1);
            text.clear();
            AppendNumber(text, v.x);
            text.push_back(' ');
            AppendNumber(text, v.y);
            text.push_back(' ');
            AppendNumber(text, v.z);
            p.text().set(text.c_str());
        }
        pugi::xml_node faces = def.append_child("Faces");
        for (const CLxIndexedTriangle& t : triangles[s]) {
            text.clear();
            for (int k = 0; k < 3; ++k) {
                if (k) text.push_back(' ');
                // Widened first, so an index of 4294967295 becomes 4294967296 rather than wrapping
                // to 0.
                AppendIndex(text, std::uint64_t(t.idx[k]) + 1);
            }
            faces.append_child("F").text().set(text.c_str());
        }
    }

    std::ostringstream out;
    // The classic locale keeps any global locale from shaping what the stream writes.
    out.imbue(std::locale::classic());
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    // Nothing reaches disk before this call, so every earlier refusal leaves the target untouched.
    if (!tessara::AtomicWriteFile(path, out.str())) {
        tessara::Log("LandXML: cannot write %s", path);
        return 0;
    }
    return 1;
}
