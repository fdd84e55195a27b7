/*
 * Builds part systems from JSON seeds and checks what lands in them. A seed is first parsed, then
 * applied to a database path, which yields the opened part system or fills the error text. One
 * good seed exercises parts, sibling records, answers, conditions and settings files together. Bad
 * seeds, whether they fail at parse or at apply, must leave the part system already in the file
 * readable. Over-long texts must be refused with their place named, and folder lookups must reject
 * unknown codes.
 */
#include "HostTestSupport.h"

#include "hostfw/CPartDB.h"
#include "hostfw/CSiblingDB.h"
#include "hostfw/PartData.h"
#include "hostfw/PartSystem.h"
#include "hostfw/PartSystemSeed.h"
#include "hostfw/PeldaIni.h"

namespace {

using SeedTest = HostTest;

// Part 40 belongs to program 1234 and is read back through CSiblingDB. The answer rows are keyed
// by that part alone, and the condition value is a nested JSON object.
constexpr const char* kSeed = R"({
  "programs": { "519": "基準点品質評価表" },
  "parts": [
    { "program": 519, "address": 2, "name": "表", "records": { "F2": [[1, 1]], "R3": [[40], [41]] } },
    { "program": 1234, "address": 40, "records": { "Ks": [["点1", 2.5]] } }
  ],
  "answers": [ { "part": 40, "table": "Avg", "rows": [[0.0125, -3, "x"]] } ],
  "conditions": [ { "name": "JSUIKOUSA", "key": 1, "value": { "loop": [2, 5] } } ],
  "files": [ { "folder": "settings", "name": "KjnHyoCmb.ini", "lines": ["[KJNHYOCMB]", "完全総括_max=1"] } ],
  "script": { "messages": [6] }
})";

TEST_F(SeedTest, BuildsPartsAnswersConditionsAndFiles)
{
    PartSystemSeed seed;
    std::string error;
    // Apply is only meaningful after a successful Parse; on failure it returns an empty pointer
    // and the reason is in error.
    ASSERT_TRUE(seed.Parse(kSeed, error)) << error;
    auto system = seed.Apply(Root() / "ps.db", error);
    ASSERT_TRUE(system) << error;

    PartData part;
    ASSERT_TRUE(CPartDB(system.get(), 519).Get(2, &part, 0));
    // R3 was given two one-field rows, so the record keeps both.
    EXPECT_EQ(part.RowCount("R3"), 2u);
    CSiblingDB handbooks(system.get(), 1234);
    PartData handbook;
    ASSERT_TRUE(handbooks.Get(40, handbook, 0));
    PartRecord ks;
    ASSERT_TRUE(handbook.GetRecord("Ks", 0, ks));
    EXPECT_DOUBLE_EQ(ks.Double(1), 2.5);
    const auto answers = handbooks.GetAnswers(40, "Avg");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[0].Double(0), 0.0125);
    EXPECT_EQ(answers[0].Long(1), -3);
    EXPECT_EQ(answers[0].Text(2), "x");
    // Answers are looked up by part address, and only part 40 was given any.
    EXPECT_TRUE(handbooks.GetAnswers(2, "Avg").empty()) << "a part of another program has none";
    // The nested object comes back as compact JSON text with no spaces; value_or makes a missing
    // condition compare unequal instead of throwing.
    EXPECT_EQ(system->Condition("JSUIKOUSA", 1).value_or(""), R"({"loop":[2,5]})");
    EXPECT_EQ(ReadFile(Root() / "settings" / "KjnHyoCmb.ini"),
              "[KJNHYOCMB]\r\n\x8a\xae\x91\x53\x91\x8d\x8a\x87_max=1\r\n");
    // Sections the seed does not turn into database content, such as script, stay available as
    // JSON text.
    EXPECT_NE(seed.ScriptJson().find("messages"), std::string::npos);
}

struct BadSeed {
    const char* name;
    const char* json;
};

class BadSeedTest : public HostTest, public ::testing::WithParamInterface<BadSeed> {};

TEST_P(BadSeedTest, IsRefusedWholeAndKeepsTheOldSystem)
{
    const auto file = Root() / "ps.db";
    {
        PartSystemSeed good;
        std::string error;
        ASSERT_TRUE(good.Parse(kSeed, error));
        ASSERT_TRUE(good.Apply(file, error)) << error;
    }
    PartSystemSeed seed;
    std::string error;
    std::unique_ptr<PartSystem> system;
    // not_json fails in Parse, while the other cases parse and fail in Apply; both paths must
    // leave system empty and error filled.
    if (seed.Parse(GetParam().json, error))
        system = seed.Apply(file, error);
    EXPECT_FALSE(system);
    EXPECT_FALSE(error.empty());
    // Reopening the same file checks that the refused seed replaced nothing.
    auto old = PartSystem::Open(file, false, error);
    ASSERT_TRUE(old) << error;
    // Part 2 exists only because of the good seed, so finding its program shows the earlier
    // contents survived.
    EXPECT_TRUE(old->ProgramOf(2).has_value()) << "the previous part system is intact";
}

// The lambda turns each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSeedTest,
    ::testing::Values(BadSeed{"not_json", "{ parts: "},
                      BadSeed{"no_address", R"({"parts":[{"program":519}]})"},
                      BadSeed{"text_in_short", R"({"parts":[{"program":519,"address":1,"records":{"F2":[["x"]]}}]})"},
                      BadSeed{"text_in_answer", R"({"answers":[{"part":5,"table":"SISDO_ROUTE","rows":[["3.0"]]}]})"},
                      BadSeed{"text_in_second_answer_row",
                              R"({"answers":[{"part":5,"table":"SUISYUBO","rows":[[1,2.5],[2,"x"]]}]})"},
                      BadSeed{"number_in_text", R"({"parts":[{"program":963,"address":1,"records":{"F1":[[12]]}}]})"},
                      BadSeed{"short_out_of_range", R"({"parts":[{"program":519,"address":1,"records":{"F2":[[70000]]}}]})"},
                      BadSeed{"fraction_in_short", R"({"parts":[{"program":519,"address":1,"records":{"F2":[[1.5]]}}]})"},
                      BadSeed{"unknown_record", R"({"parts":[{"program":4827,"address":1,"records":{"F9":[[1]]}}]})"},
                      BadSeed{"two_rows_plain", R"({"parts":[{"program":963,"address":1,"records":{"F2":[[1],[2]]}}]})"},
                      BadSeed{"bad_folder", R"({"files":[{"folder":"/etc","name":"x","lines":[]}]})"},
                      BadSeed{"path_in_name", R"({"files":[{"folder":"settings","name":"../x","lines":[]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LongText {
    const char* name;
    const char* json;      // a seed, %s standing for the long text
    const char* refusal;   // the error up to the text's size
};

class LongTextTest : public HostTest, public ::testing::WithParamInterface<LongText> {};

// A text longer than a record's field (254 CP932 bytes) is refused with its place named as
// the other refusals name it (record or table, row of a list, field) and only its start
// quoted, cut on a character.
TEST_P(LongTextTest, IsRefusedByItsPlaceAndItsStart)
{
    // The loop adds 200 characters of 2 CP932 bytes each, 400 bytes in total, well past the
    // 254-byte limit.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "長";   // 400 bytes in CP932
    std::string json = GetParam().json;
    // Only the first %s is replaced, and every case holds exactly one.
    json.replace(json.find("%s"), 2, text);
    PartSystemSeed seed;
    std::string error;
    ASSERT_TRUE(seed.Parse(json, error)) << error;
    EXPECT_FALSE(seed.Apply(Root() / "ps.db", error));
    // 20 characters at 2 bytes each fill the 40-byte start; cutting on a character boundary never
    // splits one, and an ellipsis follows.
    const std::string start = "\"長長長長長長長長長長長長長長長長長長長長…\"";   // its first 40 bytes
    EXPECT_EQ(error, std::string(GetParam().refusal) + "a text over 254 CP932 bytes (400): " + start);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LongTextTest,
    ::testing::Values(
        LongText{"plain_record",
                 R"({"parts":[{"program":963,"address":1,"records":{"F1":[["製品","L","","",9,"","","%s"]]}}]})",
                 "parts[0] (program 963, address 1): record F1 field 7: "},
        LongText{"sibling_list_row", R"({"parts":[{"program":1234,"address":40,"records":{"Ks":[["x"],["y","%s"]]}}]})",
                 "parts[0] (program 1234, address 40): record Ks row 1 field 1: "},
        LongText{"answer_row", R"({"answers":[{"part":5,"table":"Memo","rows":[[1,"x"],[2,"%s"]]}]})",
                 "answers[0] (part 5): table Memo row 1 field 1: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeedTest, UnknownFolderCodesFail)
{
    std::string path;
    // An unknown folder code fails and leaves the path empty rather than partly filled.
    EXPECT_FALSE(PeldaIni::GetPeldaPath(0x12345, path));
    EXPECT_TRUE(path.empty());
    ASSERT_TRUE(PeldaIni::GetPeldaPath(PeldaIni::kSettingsFolder, path));
    EXPECT_EQ(path, (Root() / "settings").string());
    // The leading backslash of the name is dropped and the parts are joined with one forward
    // slash.
    EXPECT_EQ(JoinHostPath("/a/b", "\\GPSHYOUKA.ini"), "/a/b/GPSHYOUKA.ini");
}

} // namespace
