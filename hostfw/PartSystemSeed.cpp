/*
 * Builds a part system database from a JSON seed and writes the seed's files into host folders.
 * Load reads a file and passes its text to Parse, which keeps the raw JSON and the seed's "script"
 * object; Apply parses the kept JSON again and must come after a successful Parse. Apply fills a
 * fresh database beside the target in one transaction (program names, parts with their records,
 * answers, conditions), writes the files, renames the database over the target and sets the
 * document's boards. Every value is checked against a record layout or answer kinds and the text
 * byte limit first, and the first refusal becomes the error, prefixed by where it stands in the
 * seed.
 */
#include "hostfw/PartSystemSeed.h"

#include "hostfw/CVApp.h"
#include "hostfw/CVPartDocument.h"
#include "hostfw/PartData.h"
#include "hostfw/PartSystem.h"
#include "hostfw/PeldaIni.h"
#include "hostfw/RecordLayout.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <system_error>

namespace {

std::string Str(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// Converts one JSON scalar to a field value; an object, an array or an undefined value is refused
// with false.
bool ToField(const QJsonValue& value, FieldValue& out)
{
    if (value.isString()) {
        out = Str(value);
        return true;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole double below 9e15 in size, where a double still holds every whole number
        // exactly, becomes an integer: 3.0 is stored as 3 and can pass a Short check, while 2.5 or
        // 1e16 stay doubles.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            out = static_cast<std::int64_t>(d);
        else
            out = d;
        return true;
    }
    if (value.isBool()) {
        // A boolean is stored as the whole number 1 or 0.
        out = std::int64_t{value.toBool() ? 1 : 0};
        return true;
    }
    if (value.isNull()) {
        // Null is kept as the empty value, which a number field takes as "not set".
        out = std::monostate{};
        return true;
    }
    return false;
}

// Reads a list of lists into records in order: [[1,"a"],[2,"b"]] gives two records of two fields
// each, and an empty list gives no rows and succeeds. It stops at the first bad row or field with
// the error set and rows holding what was read so far.
bool ToRows(const QJsonValue& value, std::vector<PartRecord>& rows, std::string& error)
{
    if (!value.isArray()) {
        error = "rows must be a list of lists";
        return false;
    }
    for (const QJsonValue& row : value.toArray()) {
        if (!row.isArray()) {
            error = "a row must be a list of fields";
            return false;
        }
        PartRecord record;
        for (const QJsonValue& field : row.toArray()) {
            FieldValue v;
            if (!ToField(field, v)) {
                error = "a field must be a number or a text";
                return false;
            }
            record.Fields().push_back(std::move(v));
        }
        rows.push_back(std::move(record));
    }
    return true;
}

const char* KindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text: return "a text";
    case FieldKind::Short: return "a whole number from -32768 to 32767";
    case FieldKind::Long: return "a whole number from -2147483648 to 2147483647";
    case FieldKind::Dword: return "a whole number from 0 to 4294967295";
    case FieldKind::Double: return "a number";
    }
    // Reached only by a kind value outside the enumerators.
    return "a number";
}

// Whether a seed value can stand in a field of the kind: a text only in a text field,
// a number only in a number field and only within the field's range. An empty value
// (null) stands for "not set" in a number field.
bool FitsKind(const FieldValue& value, FieldKind kind)
{
    if (std::holds_alternative<std::monostate>(value))
        return kind != FieldKind::Text;
    if (kind == FieldKind::Text)
        return std::holds_alternative<std::string>(value);
    if (std::holds_alternative<std::string>(value))
        return false;
    if (kind == FieldKind::Double)
        return true;
    // A double such as 2.5 in a Short, Long or Dword field is refused; only integers get the range
    // check below.
    const auto* whole = std::get_if<std::int64_t>(&value);
    if (whole == nullptr)
        return false;
    switch (kind) {
    // For example 40000 is refused in a Short field and fits a Long or Dword field; -1 is refused
    // in a Dword field.
    case FieldKind::Short: return *whole >= -32768 && *whole <= 32767;
    case FieldKind::Long: return *whole >= -2147483648LL && *whole <= 2147483647LL;
    case FieldKind::Dword: return *whole >= 0 && *whole <= 0xFFFFFFFFLL;
    default: return true;
    }
}

// A value as a refusal quotes it: a text by its start only, cut on a character.
std::string Shown(const FieldValue& value)
{
    // A text is cut at 40 CP932 bytes, and the ellipsis is added only when the cut dropped
    // something.
    constexpr std::size_t kQuotedBytes = 40;
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::string start = tessara::CutToCp932Bytes(*text, kQuotedBytes);
        return "\"" + start + (start.size() < text->size() ? "…" : "") + "\"";
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::to_string(*whole);
    if (const auto* number = std::get_if<double>(&value))
        return tessara::ShortestText(*number);
    return "null";
}

// Where a refused field stands: "record F1 field 8", "table SUISYUBO row 1 field 0" (a
// list's row is named).
std::string FieldPlace(const std::string& record, bool list, std::size_t row, std::size_t field)
{
    return record + (list ? " row " + std::to_string(row) : std::string()) + " field " + std::to_string(field);
}

// Every field of the rows against the kinds; the first one that does not fit is named
// by row (for a list) and field number.
bool CheckKinds(const std::string& record, const std::vector<FieldKind>& kinds, bool list,
                const std::vector<PartRecord>& rows, std::string& error)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<FieldValue>& fields = rows[r].Fields();
        // Fields past the end of kinds are not checked here; CheckLayout refuses rows wider than
        // the layout before calling this, while answer tables may carry extra fields.
        for (std::size_t f = 0; f < fields.size() && f < kinds.size(); ++f) {
            if (FitsKind(fields[f], kinds[f]))
                continue;
            // For example: record F1 field 8: "abc" where a number is due.
            error = FieldPlace(record, list, r, f) + ": " + Shown(fields[f]) + " where " + KindName(kinds[f]) +
                    " is due";
            return false;
        }
    }
    return true;
}

// Every text of the rows fits a record's text field; the first that does not is named
// as CheckKinds names a field.
bool CheckTextLengths(const std::string& record, bool list, const std::vector<PartRecord>& rows, std::string& error)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<FieldValue>& fields = rows[r].Fields();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto* text = std::get_if<std::string>(&fields[f]);
            // Length is counted in CP932 bytes, not characters; a field that is not a text counts
            // as 0 and always passes.
            const std::size_t bytes = text != nullptr ? tessara::Cp932Length(*text) : 0;
            if (bytes <= kRecordTextBytes)
                continue;
            error = FieldPlace(record, list, r, f) + ": a text over " + std::to_string(kRecordTextBytes) +
                    " CP932 bytes (" + std::to_string(bytes) + "): " + Shown(fields[f]);
            return false;
        }
    }
    return true;
}

// Checks the rows for one named record of a program. With a known program the record must exist,
// hold one row unless it is a list, have no row wider than its layout, and pass the kind and text
// length checks in that order.
bool CheckLayout(WORD program, const std::string& name, const std::vector<PartRecord>& rows,
                 std::string& error)
{
    const RecordSet* set = RecordSet::ForProgram(program);
    const RecordLayout* layout = set ? set->ByName(name) : nullptr;
    if (!set)   // a sibling program: stored as given, its texts as long as a field holds
        return CheckTextLengths("record " + name, rows.size() > 1, rows, error);
    if (!layout) {
        error = "program " + std::to_string(program) + " has no record " + name;
        return false;
    }
    if (!layout->IsList() && rows.size() > 1) {
        error = "record " + name + " holds one row";
        return false;
    }
    for (const PartRecord& row : rows) {
        if (row.FieldCount() > layout->FieldCount()) {
            error = "record " + name + " has " + std::to_string(layout->FieldCount()) + " fields";
            return false;
        }
    }
    return CheckKinds("record " + name, layout->Fields(), layout->IsList(), rows, error) &&
           CheckTextLengths("record " + name, layout->IsList(), rows, error);
}

// The stored answers of the sibling calculations the plug-ins read, field by field;
// tables not listed here are stored as given.
const std::vector<FieldKind>* AnswerKinds(const std::string& table)
{
    using K = FieldKind;
    // Built once on first call; the returned pointer stays valid after the call, and nullptr means
    // the table is not kind-checked.
    static const std::map<std::string, std::vector<FieldKind>> kinds = {
        {"SUISYUBO", {K::Short, K::Double}},                           // grade, round-trip difference
        {"SISDO_NET", {K::Double}},                                    // standard deviation
        {"SISDO_ROUTE", {K::Double}},                                  // closure
        {"TENKEN", {K::Long, K::Double, K::Double}},                   // point, horizontal and height SD
        {"SEIDO_NET", {K::Double, K::Double, K::Double, K::Double, K::Double, K::Double}},
        {"SEIDO_ROUTE", {K::Long, K::Double, K::Double, K::Double}},   // route kind, closures, difference
        {"SHUBO", {K::Long, K::Double, K::Double, K::Double}},         // point, distance, direction, vertical
        {"ans", {K::Double, K::Double, K::Double}},                    // N, E, U
    };
    const auto it = kinds.find(table);
    return it == kinds.end() ? nullptr : &it->second;
}

// Maps a seed folder name to a host path; false for an unknown name or when the host path cannot
// be got.
bool FolderOf(const std::string& name, std::string& out)
{
    if (name == "settings")
        return PeldaIni::GetPeldaPath(PeldaIni::kSettingsFolder, out);
    if (name == "host")
        return PeldaIni::GetPeldaPath(PeldaIni::kHostFolder, out);
    if (name == "system")
        return PeldaIni::GetPeldaPath(PeldaIni::kSystemFolder, out);
    if (name == "sysvur") {   // the host system folder's "SysVur" (the work-kind list)
        if (!PeldaIni::GetPeldaPath(PeldaIni::kSystemFolder, out))
            return false;
        // The path is only joined here; whether the folder exists is left to WriteFiles.
        out = JoinHostPath(out, "SysVur");
        return true;
    }
    if (name == "work")
        return PeldaIni::GetPeldaPath(PeldaIni::kWorkFolder, out);
    if (name == "binder-common")
        return PeldaIni::GetBinderCommonDataPath(out);
    if (name == "binder-conditions")
        return GetBndVurPath(out);
    if (name == "user-root")
        return PeldaIni::GetPeldaUserDataRootPath(out);
    if (name == "binder-temp")
        return PeldaIni::GetBinderTempPath(out);
    return false;
}

// Stores each seed part in order and stops at the first refused one. A part needs a program from 1
// to 65535 and an address from 1 to 0xFFFFFFFF.
bool StoreParts(PartSystem& system, const QJsonArray& parts, std::string& error)
{
    int index = 0;
    for (const QJsonValue& entry : parts) {
        const QJsonObject part = entry.toObject();
        const int program = part.value("program").toInt(-1);
        const qint64 address = part.value("address").toInteger(0);
        // Built before the checks so that every error, including the missing program or address,
        // names the entry; absent values show as -1 and 0.
        const std::string where = "parts[" + std::to_string(index++) + "] (program " + std::to_string(program) +
                                  ", address " + std::to_string(address) + "): ";
        if (program <= 0 || program > 0xFFFF || address <= 0 || address > 0xFFFFFFFFLL) {
            error = where + "program and address are required";
            return false;
        }
        PartData data(static_cast<WORD>(program), static_cast<DWORD>(address));
        // Without a "key" the part key is the address.
        data.SetPartKey(static_cast<DWORD>(part.value("key").toInteger(address)));
        data.SetName(Str(part.value("name")));
        data.SetReportNoName(3, Str(part.value("report")));
        const QJsonArray titles = part.value("titles").toArray();
        // A missing title reads as an undefined JSON value, which gives an empty string.
        data.SetTitles(Str(titles.at(0)), Str(titles.at(1)));
        // A part without "active" is active.
        data.SetActive(part.value("active").toBool(true));
        const QJsonObject records = part.value("records").toObject();
        // Each record is parsed, checked and then put row by row under its index, so a refused
        // record puts none of its rows.
        for (auto it = records.begin(); it != records.end(); ++it) {
            std::vector<PartRecord> rows;
            const std::string name = it.key().toStdString();
            if (!ToRows(it.value(), rows, error)) {
                // ToRows left its own message in error; it is wrapped here with the part and
                // record name.
                error = where + "record " + name + ": " + error;
                return false;
            }
            if (!CheckLayout(data.GetPrgNo(), name, rows, error)) {
                error = where + error;
                return false;
            }
            for (std::size_t r = 0; r < rows.size(); ++r)
                data.PutRecord(name, r, rows[r]);
        }
        if (!system.StorePart(data, error)) {
            error = where + error;
            return false;
        }
    }
    return true;
}

// Stores each answer table for its part; every table is handled as a list. Tables named in
// AnswerKinds are kind-checked, others only length-checked.
bool StoreAnswers(PartSystem& system, const QJsonArray& answers, std::string& error)
{
    int index = 0;
    for (const QJsonValue& entry : answers) {
        const QJsonObject answer = entry.toObject();
        std::vector<PartRecord> rows;
        const qint64 part = answer.value("part").toInteger(0);
        const std::string table = Str(answer.value("table"));
        const std::string where = "answers[" + std::to_string(index++) + "] (part " + std::to_string(part) + "): ";
        if (part <= 0 || table.empty()) {
            error = where + "part and table are required";
            return false;
        }
        const std::vector<FieldKind>* kinds = AnswerKinds(table);
        // Short-circuit order: parse, kinds, text lengths, store; the first failure leaves its
        // message in error.
        if (!ToRows(answer.value("rows"), rows, error) ||
            (kinds && !CheckKinds("table " + table, *kinds, true, rows, error)) ||
            !CheckTextLengths("table " + table, true, rows, error) ||
            !system.PutAnswers(static_cast<DWORD>(part), table, rows, error)) {
            error = where + error;
            return false;
        }
    }
    return true;
}

// Each condition's value is stored as compact JSON text; a value that is neither an object nor an
// array is stored as the text null.
bool StoreConditions(PartSystem& system, const QJsonArray& conditions, std::string& error)
{
    int index = 0;
    for (const QJsonValue& entry : conditions) {
        const QJsonObject condition = entry.toObject();
        const std::string name = Str(condition.value("name"));
        if (name.empty()) {
            error = "conditions[" + std::to_string(index) + "]: a name is required";
            return false;
        }
        const QJsonValue value = condition.value("value");
        const std::string json =
            value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString()
            : value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString()
                              : std::string("null");
        if (!system.PutCondition(name, condition.value("key").toInteger(0), json, error))
            return false;
        // Counts only entries that passed, for the position named in the error message.
        ++index;
    }
    return true;
}

// Writes each file as its lines in CP932, each ending in CR LF, so two lines "a" and "b" give
// "a\r\nb\r\n"; no lines gives an empty file.
bool WriteFiles(const QJsonArray& files, std::string& error)
{
    int index = 0;
    for (const QJsonValue& entry : files) {
        const QJsonObject file = entry.toObject();
        const std::string where = "files[" + std::to_string(index++) + "]: ";
        std::string folder;
        if (!FolderOf(Str(file.value("folder")), folder)) {
            error = where + "unknown folder " + Str(file.value("folder"));
            return false;
        }
        const std::string name = Str(file.value("name"));
        // An empty name, or one with a slash or a "..", is refused.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            error = where + "a plain file name is required";
            return false;
        }
        std::string bytes;
        for (const QJsonValue& line : file.value("lines").toArray()) {
            const auto encoded = tessara::ToCp932(Str(line));
            if (!encoded) {
                error = where + "a line is not representable in CP932";
                return false;
            }
            bytes += encoded->Bytes() + "\r\n";
        }
        // The folder is created before the write so that a fresh host path can take the file.
        PeldaIni::CreateDir(folder);
        if (!tessara::AtomicWriteFile(JoinHostPath(folder, name), bytes)) {
            error = where + "cannot write " + JoinHostPath(folder, name);
            return false;
        }
    }
    return true;
}

} // namespace

// Reads the whole file and parses it; a parse error is prefixed with the file's path.
bool PartSystemSeed::Load(const std::filesystem::path& file, std::string& error)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        error = "シードを開けません: " + file.string();
        return false;
    }
    if (!Parse(in.readAll().toStdString(), error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// Keeps the raw text for Apply and the "script" object as indented JSON, or an empty string when
// there is none or it is not an object.
bool PartSystemSeed::Parse(const std::string& json, std::string& error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // A syntax error or a top-level array is refused, and the kept seed stays as it was.
    if (doc.isNull() || !doc.isObject()) {
        error = "シードの JSON が不正です (offset " + std::to_string(parseError.offset) + ": " +
                parseError.errorString().toStdString() + ")";
        return false;
    }
    m_json = json;
    const QJsonValue script = doc.object().value("script");
    m_script = script.isObject() ? QJsonDocument(script.toObject()).toJson().toStdString() : std::string();
    return true;
}

std::unique_ptr<PartSystem> PartSystemSeed::Apply(const std::filesystem::path& dbFile,
                                                  std::string& error) const
{
    // With no Parse before, or a seed of "{}", the root is empty and nothing is built.
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(m_json)).object();
    if (root.isEmpty()) {
        error = "シードがありません";
        return nullptr;
    }
    // Build beside the target and rename over it, so a failed seed leaves no half system.
    std::error_code ec;
    if (dbFile.has_parent_path())
        std::filesystem::create_directories(dbFile.parent_path(), ec);
    // The database is filled at the target's path plus ".seeding" and only renamed into place once
    // the whole transaction and the files succeed.
    const std::filesystem::path building = dbFile.string() + ".seeding";
    // Clears a leftover from an earlier run so the open starts from an empty file.
    std::filesystem::remove(building, ec);
    {
        std::unique_ptr<PartSystem> system = PartSystem::Open(building, true, error);
        if (!system)
            return nullptr;
        bool ok = system->Begin(error);
        const QJsonObject programs = root.value("programs").toObject();
        // Program keys are read as decimal numbers; a key that is not one gives program 0.
        for (auto it = programs.begin(); ok && it != programs.end(); ++it)
            ok = system->SetProgramName(static_cast<WORD>(it.key().toInt()), Str(it.value()), error);
        ok = ok && StoreParts(*system, root.value("parts").toArray(), error) &&
             StoreAnswers(*system, root.value("answers").toArray(), error) &&
             StoreConditions(*system, root.value("conditions").toArray(), error) &&
             system->Commit(error);
        if (!ok) {
            system->Rollback();
            // The database is closed before its file is removed.
            system.reset();
            std::filesystem::remove(building, ec);
            return nullptr;
        }
    }
    // Files are written only after the commit; a failed write removes the database, while files
    // already written stay.
    if (!WriteFiles(root.value("files").toArray(), error)) {
        std::filesystem::remove(building, ec);
        return nullptr;
    }
    std::filesystem::rename(building, dbFile, ec);
    if (ec) {
        error = "パートシステムを置けません: " + dbFile.string() + " (" + ec.message() + ")";
        std::filesystem::remove(building, ec);
        return nullptr;
    }
    // Boards are set only once the database stands at its final path; keys are read with base 0,
    // so "16" and "0x10" both give 16.
    const QJsonObject boards = root.value("boards").toObject();
    for (auto it = boards.begin(); it != boards.end(); ++it) {
        std::vector<DWORD> values;
        for (const QJsonValue& v : it.value().toArray())
            values.push_back(static_cast<DWORD>(v.toInteger()));
        PeldaGetApp().GetDocument()->SetBoards(it.key().toInt(nullptr, 0), std::move(values));
    }
    // The result is the database opened again at the target path.
    return PartSystem::Open(dbFile, false, error);
}
