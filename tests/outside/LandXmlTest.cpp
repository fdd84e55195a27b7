/*
 * Tests the LandXML writer CnvLandXML_SAVE and the text rules in LandXmlAttrRules. A fixture gives
 * each test its own temporary directory and filled project, application and coordinate records.
 * Tests save vertex and triangle lists, parse the file back with pugixml, and check the root
 * attributes, the coordinate system, and each surface's points and one-based faces. Bad surfaces,
 * a missing directory and texts the file cannot carry must all return 0 and leave an existing file
 * as it was. Separate tests cover cutting fields to 127 CP932 bytes, the difference value, time
 * stamps and zone texts.
 */
#include "outside/CnvLandXML.h"
#include "outside/LandXmlAttrRules.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class LandXmlWriterTest : public ::testing::Test {
protected:
    // The directory is named after the running test so tests use separate folders. It is removed
    // first so leftovers from an earlier run cannot affect the checks. The project name holds an
    // ampersand and angle brackets, which must survive the round trip through the file.
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("tessara-landxml-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_project.name = "道路 & <詳細>";
        m_application.timeStamp = "2026-03-04 05:06:07";
        m_application.name = "ORVANE";
        m_coordinate.name = "CRS1";
        m_coordinate.planeCoordinateName = "9(X,Y)";
        // Written back with three decimals, as "0.250".
        m_coordinate.differTP = 0.25;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The tests read 0 as failure and a nonzero value as success. The last argument is always
    // nullptr here.
    int Save(const std::string& path, const LxVertexLists& v, const LxTriangleLists& t)
    {
        return CnvLandXML_SAVE(path.c_str(), m_project, m_application, m_coordinate, v, t, nullptr);
    }

    std::filesystem::path m_dir;
    LxDATA_Project m_project;
    LxDATA_Application m_application;
    LxDATA_Coordinate m_coordinate;
};

TEST_F(LandXmlWriterTest, WritesSurfacesThatParseBackWithOneBasedFaces)
{
    // Two surfaces with zero-based triangle indices: four vertices and two triangles, then three
    // large coordinates with one triangle listed in reverse order.
    const LxVertexLists vertices = {{{100.5, -200.25, 3}, {101, -200, 4}, {100, -199, 5}, {99, -201, 6}},
                                    {{1e6, 2e6, -1.125}, {1e6 + 1, 2e6, 0}, {1e6, 2e6 + 1, 0}}};
    const LxTriangleLists triangles = {{{{0, 1, 2}}, {{0, 2, 3}}}, {{{2, 1, 0}}}};
    // The file name has non-ASCII characters and a space, and the path must work as given.
    const std::string path = (m_dir / "地形 a.xml").string();
    ASSERT_NE(Save(path, vertices, triangles), 0);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    const pugi::xml_node root = doc.child("LandXML");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.landxml.org/schema/LandXML-1.2");
    EXPECT_STREQ(root.attribute("version").value(), "1.2");
    EXPECT_STREQ(root.attribute("date").value(), "2026-03-04");
    EXPECT_STREQ(root.attribute("time").value(), "05:06:07");
    EXPECT_STREQ(root.child("Application").attribute("timeStamp").value(), "2026-03-04T05:06:07");
    EXPECT_STREQ(root.child("Project").attribute("name").value(), "道路 & <詳細>");
    EXPECT_TRUE(root.child("Units").child("Metric"));
    EXPECT_STREQ(root.child("CoordinateSystem").attribute("horizontalCoordinateSystemName").value(), "9(X,Y)");
    EXPECT_STREQ(root.child("CoordinateSystem").child("Feature").find_child_by_attribute("Property", "label", "differTP")
                     .attribute("value").value(), "0.250");

    std::vector<pugi::xml_node> surfaces;
    for (pugi::xml_node s : root.child("Surfaces").children("Surface")) surfaces.push_back(s);
    ASSERT_EQ(surfaces.size(), 2u);
    const pugi::xml_node def = surfaces[0].child("Definition");
    EXPECT_STREQ(def.attribute("surfType").value(), "TIN");
    std::vector<std::string> points, faces;
    for (pugi::xml_node p : def.child("Pnts").children("P"))
        points.push_back(std::string(p.attribute("id").value()) + ":" + p.text().get());
    for (pugi::xml_node f : def.child("Faces").children("F")) faces.push_back(f.text().get());
    // Ids start at 1 and faces list ids, so zero-based (0,1,2) becomes "1 2 3". Numbers have no
    // trailing zeros, so 101 is written as "101".
    EXPECT_EQ(points, (std::vector<std::string>{"1:100.5 -200.25 3", "2:101 -200 4", "3:100 -199 5", "4:99 -201 6"}));
    EXPECT_EQ(faces, (std::vector<std::string>{"1 2 3", "1 3 4"}));
    EXPECT_STREQ(surfaces[1].child("Definition").child("Pnts").first_child().text().get(), "1000000 2000000 -1.125");
    // The reversed triangle keeps its order: (2,1,0) becomes "3 2 1", so faces are not reoriented.
    EXPECT_STREQ(surfaces[1].child("Definition").child("Faces").first_child().text().get(), "3 2 1");
}

TEST_F(LandXmlWriterTest, BadSurfacesGiveNoFileAndKeepTheOldOne)
{
    const std::string path = (m_dir / "t.xml").string();
    { std::ofstream(path) << "old"; }
    struct Case {
        const char* name;
        LxVertexLists v;
        LxTriangleLists t;
    };
    // Index 3 with only three vertices, a NaN elevation, and a vertex list with no triangle list
    // must each make the save fail.
    const Case cases[] = {
        {"index_beyond_vertices", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{{0, 1, 3}}}}},
        {"not_finite", {{{0, 0, 0}, {1, 0, std::nan("")}, {0, 1, 0}}}, {{{{0, 1, 2}}}}},
        {"lists_differ", {{{0, 0, 0}}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Save(path, c.v, c.t), 0) << c.name;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "old") << c.name;
    }
    // A path inside a directory that does not exist also fails, even with empty lists.
    EXPECT_EQ(Save((m_dir / "missing" / "t.xml").string(), {}, {}), 0);
}

// A record text holding a character the file cannot carry (a control character, a
// tab or line break in the one-line texts, a non-character, bytes that are no
// UTF-8) is never written escaped: the save fails and the old file stays, for
// every text of the three records.
TEST_F(LandXmlWriterTest, TextsTheFileCannotCarryGiveNoFileAndKeepTheOldOne)
{
    const std::string path = (m_dir / "t.xml").string();
    { std::ofstream(path) << "old"; }
    // Through the pointers Texts returns, each of the kTextCount texts in the three records is set
    // to each bad value in turn. The records are copied before and restored after, so every try
    // starts from valid texts.
    for (std::size_t i = 0; i < LandXmlAttrRules::kTextCount; ++i) {
        for (const char* bad : {"A\x01" "B", "X\tY", "line\nbreak", "cr\r", "del\x7F", "\xEF\xBF\xBE", "a\xFF"}) {
            SCOPED_TRACE(::testing::Message() << LandXmlAttrRules::kLabels[i] << " " << ::testing::PrintToString(std::string(bad)));
            const LxDATA_Project project = m_project;
            const LxDATA_Application application = m_application;
            const LxDATA_Coordinate coordinate = m_coordinate;
            *LandXmlAttrRules::Texts(m_project, m_application, m_coordinate)[i] = bad;
            EXPECT_EQ(Save(path, {}, {}), 0);
            m_project = project;
            m_application = application;
            m_coordinate = coordinate;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), "old");
        }
    }
    // WritableText accepts XML-special characters and the emoji but not a tab. UsableText is
    // narrower and rejects the emoji and the single wave character.
    EXPECT_FALSE(LandXmlAttrRules::WritableText("\t"));
    EXPECT_TRUE(LandXmlAttrRules::WritableText("道路 & <詳細> \"'～①😀"));
    EXPECT_TRUE(LandXmlAttrRules::UsableText("道路 & <詳細> ～①"));
    EXPECT_FALSE(LandXmlAttrRules::UsableText("〜"));
    EXPECT_FALSE(LandXmlAttrRules::UsableText("😀"));
    // With the records restored, a save with empty surface lists returns 1 and the file parses.
    ASSERT_EQ(Save(path, {}, {}), 1);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str()));
}

TEST(LandXmlAttrRulesTest, FieldsAreCutTo127Cp932BytesOnACharacterBoundary)
{
    std::string kanji;
    // Each of these characters takes 2 bytes in CP932 and 3 in UTF-8, which is what the substr
    // counts rely on.
    for (int i = 0; i < 100; ++i) kanji += "漢";   // 200 bytes in CP932
    const std::string cut = LandXmlAttrRules::CutField(kanji);
    EXPECT_EQ(tessara::Cp932Length(cut), 126u);        // 63 characters; the 64th would need 128
    EXPECT_EQ(cut, kanji.substr(0, 63 * 3));
    const std::string ascii(200, 'a');
    // ASCII characters take one byte each, so exactly 127 bytes remain.
    EXPECT_EQ(LandXmlAttrRules::CutField(ascii).size(), 127u);
    EXPECT_EQ(LandXmlAttrRules::CutField("a" + kanji).size(), 1u + 63 * 3);   // 'a' + 63 kanji = 127
}

TEST(LandXmlAttrRulesTest, DifferenceTimeStampAndZoneTexts)
{
    // ParseDifference trims spaces and rejects a comma decimal, non-numbers and infinity.
    EXPECT_EQ(LandXmlAttrRules::ParseDifference(" 1.5 "), 1.5);
    EXPECT_EQ(LandXmlAttrRules::ParseDifference("1,5"), std::nullopt);
    EXPECT_EQ(LandXmlAttrRules::ParseDifference("abc"), std::nullopt);
    EXPECT_EQ(LandXmlAttrRules::ParseDifference("inf"), std::nullopt);
    // Three decimals, with -0.0625 rounded away from zero to -0.063.
    EXPECT_EQ(LandXmlAttrRules::FormatDifference(-0.0625), "-0.063");
    // Only the dash form with a space is accepted, and the space becomes a T. Slashes, year 0000
    // and empty text give nullopt.
    EXPECT_EQ(LandXmlAttrRules::ToXmlDateTime("2026-12-31 23:59:58"), "2026-12-31T23:59:58");
    EXPECT_EQ(LandXmlAttrRules::ToXmlDateTime("2026/12/31 23:59:58"), std::nullopt);
    EXPECT_EQ(LandXmlAttrRules::ToXmlDateTime("0000-01-01 00:00:00"), std::nullopt);  // no year 0 in xs:dateTime
    EXPECT_EQ(LandXmlAttrRules::ToXmlDateTime(""), std::nullopt);
    std::string name = "keep", desc = "keep";
    // Zones 0 and 20 are rejected and leave the name unchanged. Zones 1 and 19 fill both texts,
    // the name being the number followed by "(X,Y)".
    for (int zone : {0, 20}) EXPECT_FALSE(LandXmlAttrRules::ZoneTexts(zone, name, desc));
    EXPECT_EQ(name, "keep");
    ASSERT_TRUE(LandXmlAttrRules::ZoneTexts(1, name, desc));
    EXPECT_EQ(name, "1(X,Y)");
    EXPECT_EQ(desc, "第1系");
    ASSERT_TRUE(LandXmlAttrRules::ZoneTexts(19, name, desc));
    EXPECT_EQ(desc, "第19系");
}

}  // namespace
