// The drop-down list files the plug-ins ship, and the copies the example seeds that open
// a table dialog carry: every list of the shipped files has entries in each such seed, so
// no drop-down of the walk-through is empty, and every list a new part's built-in
// defaults read holds the entry they take.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "plugins/common/QualityElements.h"

namespace {

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("TESSARA_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

// A list file's lists: key ("適用範囲") → its entries, as many as its "_max" count says
// (an entry the file lacks is empty, as the plug-ins read it).
std::map<std::string, std::vector<std::string>> Lists(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> values;
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    std::map<std::string, std::vector<std::string>> lists;
    for (const auto& [name, value] : values) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "_max") != 0)
            continue;
        const std::string key = name.substr(0, name.size() - 4);
        std::vector<std::string>& entries = lists[key];
        for (int i = 0; i < std::atoi(value.c_str()); ++i) {
            const auto entry = values.find(key + "_" + std::to_string(i));
            entries.push_back(entry != values.end() ? entry->second : std::string());
        }
    }
    return lists;
}

std::vector<std::string> ShippedLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::optional<std::string> text = tessara::FromCp932(tessara::Cp932Bytes::FromBytes(bytes));
    std::vector<std::string> lines;
    if (!text)
        return lines;
    std::size_t start = 0;
    for (std::size_t nl = text->find('\n'); nl != std::string::npos; start = nl + 1, nl = text->find('\n', start))
        lines.push_back(text->substr(start, nl - start));
    lines.push_back(text->substr(start));
    return lines;
}

struct ListFile {
    const char* name;
    const char* prefix;   // of every key in the file ("標高:")
};

struct PluginLists {
    const char* plugin;
    std::vector<ListFile> files;
    // The list entry a new part's built-in default takes, where it is not entry 0.
    std::map<std::string, int> defaultEntries;
    friend void PrintTo(const PluginLists& lists, std::ostream* os) { *os << lists.plugin; }
};

// Every list a new part's defaults read holds the entry they take, and that entry has
// a text: a surveyor opening a new table sees no blank default.
void ExpectEveryDefaultFilled(const std::string& where, const PluginLists& plugin, const ListFile& file,
                              const std::vector<std::string>& lines)
{
    const std::map<std::string, std::vector<std::string>> lists = Lists(lines);
    for (const auto& [page, keys] : plugcommon::QualityListKeys()) {
        for (const std::string& bare : keys) {
            if (bare.empty())
                continue;
            const auto taken = plugin.defaultEntries.find(bare);
            const std::size_t entry = taken != plugin.defaultEntries.end() ? static_cast<std::size_t>(taken->second) : 0;
            const std::string key = file.prefix + bare;
            const auto list = lists.find(key);
            EXPECT_TRUE(list != lists.end() && list->second.size() > entry && !list->second[entry].empty())
                << where << " " << file.name << ": " << key << " has no entry " << entry;
        }
    }
}

class ExampleListsTest : public ::testing::TestWithParam<PluginLists> {};

TEST_P(ExampleListsTest, ShippedListsHoldEveryEntryTheDefaultsTake)
{
    for (const ListFile& file : GetParam().files) {
        const std::vector<std::string> lines =
            ShippedLines(SourceDir() / "plugins" / GetParam().plugin / "data" / file.name);
        ASSERT_FALSE(lines.empty()) << file.name;
        ExpectEveryDefaultFilled("shipped", GetParam(), file, lines);
    }
}

TEST_P(ExampleListsTest, EverySeedThatEditsCarriesEveryShippedList)
{
    const std::filesystem::path examples = SourceDir() / "examples" / GetParam().plugin;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".json")
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject seed = QJsonDocument::fromJson(file.readAll()).object();
        if (!seed.contains("edit") || !seed.contains("parts"))
            continue;
        ++seeds;
        for (const ListFile& listFile : GetParam().files) {
            const auto shipped =
                Lists(ShippedLines(SourceDir() / "plugins" / GetParam().plugin / "data" / listFile.name));
            ASSERT_FALSE(shipped.empty()) << listFile.name;
            std::vector<std::string> lines;
            for (const QJsonValue f : seed.value("files").toArray()) {
                if (f.toObject().value("name").toString() == QString::fromUtf8(listFile.name)) {
                    for (const QJsonValue line : f.toObject().value("lines").toArray())
                        lines.push_back(line.toString().toStdString());
                }
            }
            const auto carried = Lists(lines);
            for (const auto& [key, entries] : shipped) {
                if (entries.empty())
                    continue;
                const auto it = carried.find(key);
                EXPECT_TRUE(it != carried.end() && !it->second.empty())
                    << entry.path().filename() << " " << listFile.name << ": " << key;
            }
            ExpectEveryDefaultFilled(entry.path().filename().string(), GetParam(), listFile, lines);
        }
    }
    EXPECT_GT(seeds, 0);
}

// The entries each plug-in's built-in defaults take: the GNSS table's own list per set,
// the control-point table entry 0 throughout, the levelling table as its defaults state.
const std::map<std::string, int> kGnssDefaults = {
    {"論理位相要求", 1}, {"論理位相結果", 1}, {"時間総括", 1},     {"時間測定要求", 1}, {"時間測定結果", 1},
    {"時間一貫要求", 1}, {"時間一貫結果", 1}, {"時間妥当要求", 1}, {"時間妥当結果", 1}, {"主題分類要求", 1},
    {"主題分類結果", 1}, {"主題定量要求", 1}, {"主題定量結果", 1},
};
const std::map<std::string, int> kLevellingDefaults = {
    {"論理位相要求", 2}, {"論理位相結果", 2}, {"位置絶対方法", 1}, {"位置絶対結果", 1}, {"時間総括", 2},
    {"時間測定要求", 2}, {"時間測定結果", 2}, {"時間一貫要求", 2}, {"時間一貫結果", 2}, {"時間妥当要求", 2},
    {"時間妥当結果", 2}, {"主題分類要求", 2}, {"主題分類結果", 2}, {"主題定量要求", 2}, {"主題定量結果", 2},
};

INSTANTIATE_TEST_SUITE_P(Plugins, ExampleListsTest, ::testing::Values(
    PluginLists{"gnss", {{"GpsHyoCmbKjn.ini", ""}, {"GpsHyoCmbHyo.ini", "標高:"}, {"GpsHyoCmbSui.ini", "水準:"}},
                kGnssDefaults},
    PluginLists{"ctrlpoint", {{"KjnHyoCmb.ini", ""}}, {}},
    PluginLists{"levelling", {{"SuiHyoCmb.ini", ""}}, kLevellingDefaults}),
    [](const auto& info) { return std::string(info.param.plugin); });

} // namespace
