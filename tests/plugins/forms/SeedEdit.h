#pragma once

// Example seeds changed in one place, for runs of parthost on seeds the examples do
// not ship.
#include <gtest/gtest.h>

#include "../ParthostRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

namespace formtest {

inline const std::filesystem::path kSource = FORMS_SOURCE_DIR;
inline const std::filesystem::path kBinary = FORMS_BINARY_DIR;

inline QJsonObject ReadSeed(const std::string& plugin, const std::string& name)
{
    QFile in(QString::fromStdString((kSource / "examples" / plugin / name).string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(in.readAll()).object();
}

// Sets value at the path parts[part].records[record][0][field].
inline void SetRecordField(QJsonObject& seed, int part, const char* record, int field, const QJsonValue& value)
{
    QJsonArray parts = seed["parts"].toArray();
    QJsonObject entry = parts[part].toObject();
    QJsonObject records = entry["records"].toObject();
    QJsonArray rows = records[record].toArray();
    QJsonArray row = rows[0].toArray();
    row[field] = value;
    rows[0] = row;
    records[record] = rows;
    entry["records"] = records;
    parts[part] = entry;
    seed["parts"] = parts;
}

// Changes the rows of the answers of table at part.
template <class Edit>
void EditAnswerRows(QJsonObject& seed, int part, const char* table, Edit edit)
{
    QJsonArray answers = seed["answers"].toArray();
    for (qsizetype i = 0; i < answers.size(); ++i) {
        QJsonObject answer = answers[i].toObject();
        if (answer["part"].toInt() != part || answer["table"].toString() != table)
            continue;
        QJsonArray rows = answer["rows"].toArray();
        edit(rows);
        answer["rows"] = rows;
        answers[i] = answer;
    }
    seed["answers"] = answers;
}

// Sets a field (the first by default) of the first row of the answers of table at part.
inline void SetAnswer(QJsonObject& seed, int part, const char* table, const QJsonValue& value, int field = 0)
{
    EditAnswerRows(seed, part, table, [&](QJsonArray& rows) {
        QJsonArray row = rows[0].toArray();
        row[field] = value;
        rows[0] = row;
    });
}

// Sets every field from first on, in every row of the answers of table at part.
inline void SetAnswers(QJsonObject& seed, int part, const char* table, double value, int first = 0)
{
    EditAnswerRows(seed, part, table, [&](QJsonArray& rows) {
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QJsonArray row = rows[r].toArray();
            for (qsizetype f = first; f < row.size(); ++f)
                row[f] = value;
            rows[r] = row;
        }
    });
}

// Writes the seed as <folder>/seed.json and answers its path (absolute, so it stands in
// for examples/<plug-in>/<seed> in RunParthost).
inline std::filesystem::path WriteSeed(const QJsonObject& seed, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "seed.json";
    QFile out(QString::fromStdString(file.string()));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(seed).toJson());
    return file;
}

// One parthost run on a case's seed after its change: the changed seed is written
// into seedFolder (its absolute path stands in for examples/<plug-in>/<seed>) and the
// run writes below run. Cases name plugin, module, seed and change.
template <class Case>
plugtest::HostRun RunChangedSeed(const Case& c, const std::filesystem::path& seedFolder,
                                 const std::filesystem::path& run, const QStringList& options)
{
    QJsonObject seed = ReadSeed(c.plugin, c.seed);
    c.change(seed);
    return plugtest::RunParthost(kSource, kBinary, c.plugin, c.module, WriteSeed(seed, seedFolder).string(), run,
                                 options);
}

} // namespace formtest
