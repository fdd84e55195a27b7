/*
 * Builds export paths and the overwrite questions asked for them. Filters lists the save types in
 * order. ResolvePath turns a typed name into a full path and adds the chosen filter's extension
 * when the name has none of the known ones. For a numbered save, ExistingTargets finds files named
 * base(n)ext beside the path in number order. NotWritten picks out those that a save of fileCount
 * files will not replace, LeaveOutFolders removes folders from both lists, and OverwriteQuestion
 * words the question from them, folding runs of numbers.
 */
#include "viewer/files/ExportFileName.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <utility>

namespace exportfile {

const std::vector<Filter>& Filters()
{
    // The position of each entry here is the filter index that ResolvePath receives.
    static const std::vector<Filter> filters = {
        {"LAS ファイル (*.las)", ".las"},      {"LAZ ファイル (*.laz)", ".laz"},
        {"XYZ ファイル (*.xyz)", ".xyz"},      {"LAND XML ファイル (*.xml)", ".xml"},
        {"モデルファイル (*.tpf)", ".tpf"},    {"SIMA ファイル (*.sim)", ".sim"},
        {"ビットマップ画像 (*.bmp)", ".bmp"},
    };
    return filters;
}

namespace {

std::string NameOf(const std::string& path)
{
    // Only '/' is taken as a folder separator.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(const std::string& path)
{
    const std::string name = NameOf(path);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot is not an extension: ".las" gives an empty string, so ResolvePath turns ".las"
    // into ".las.las".
    if (dot == std::string::npos || dot == 0) return {};
    std::string ext = name.substr(dot);
    // Lower-cased, so "A.LAS" matches ".las".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

bool IsWrittenExtension(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    const auto& filters = Filters();
    return std::any_of(filters.begin(), filters.end(), [&](const Filter& f) { return ext == f.extension; });
}

std::string ResolvePath(const std::string& folder, const std::string& typed, int filterIndex)
{
    // An empty name, or one ending in '/', names no file and yields an empty path.
    if (typed.empty() || typed.back() == '/') return {};
    // folder is joined to the name without adding a separator of its own.
    std::string path = typed.front() == '/' || folder.empty() ? typed : folder + typed;
    if (!IsWrittenExtension(path)) {
        const auto& filters = Filters();
        // An index out of range falls back to kDefaultFilter. Typing "survey.txt" with filter 2
        // gives "survey.txt.xyz".
        const bool known = filterIndex >= 0 && filterIndex < int(filters.size());
        path += filters[std::size_t(known ? filterIndex : kDefaultFilter)].extension;
    }
    return path;
}

namespace {

struct NumberedParts {
    std::string folder;  // "." when the path has none
    std::string base;
    std::string ext;
};

NumberedParts PartsOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = NameOf(path);
    const std::size_t dot = name.find_last_of('.');
    // For example, "out/a.las" gives out, a and .las, while "a" gives ., a and no extension.
    return {slash == std::string::npos ? "." : path.substr(0, slash),
            dot == std::string::npos ? name : name.substr(0, dot), dot == std::string::npos ? "" : name.substr(dot)};
}

// The number of a file named base "(" digits ")" ext; nullopt for any other name.
std::optional<std::string> NumberIn(const std::string& file, const NumberedParts& p)
{
    // For base a and ext .las, "a(12).las" passes and yields 12. "a().las" fails the length test,
    // which needs more than base, ext and the two parentheses.
    if (file.size() <= p.base.size() + p.ext.size() + 2 || file.compare(0, p.base.size() + 1, p.base + "(") != 0 ||
        file.compare(file.size() - p.ext.size() - 1, p.ext.size() + 1, ")" + p.ext) != 0)
        return std::nullopt;
    const std::string digits = file.substr(p.base.size() + 1, file.size() - p.base.size() - p.ext.size() - 2);
    // As the save writes the number: no leading zero ("a(01).las" is no file of its).
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
        (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    return digits;
}

// Digits without leading zeros compared as the numbers they stand for.
bool NumberBefore(const std::string& a, const std::string& b)
{
    // Length is compared first, so "9" comes before "10" as a number even though "10" < "9" as
    // text.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The number a file of a split save stands for, when it is one written so (no
// leading zero) and not too long to count.
std::optional<std::int64_t> PlainNumber(const std::string& digits)
{
    // At most 18 digits always fit in an int64, so stoll cannot go out of range here.
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    return std::stoll(digits);
}

}  // namespace

std::vector<std::string> ExistingTargets(const std::string& path, bool numbered)
{
    std::vector<std::string> found;
    if (!numbered) {
        // An unnumbered save lists only the path itself, and only if it exists.
        if (tessara::FileExists(path)) found.push_back(path);
        return found;
    }
    const NumberedParts parts = PartsOf(path);
    std::vector<std::pair<std::string, std::string>> numbers;   // digits, path
    std::error_code error;
    // Failure to open the folder is reported through error and gives no entries.
    for (const auto& entry : std::filesystem::directory_iterator(parts.folder, error)) {
        const std::string file = entry.path().filename().string();
        if (const auto digits = NumberIn(file, parts)) numbers.emplace_back(*digits, entry.path().string());
    }
    // The files are sorted by number alone, using NumberBefore.
    std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) { return NumberBefore(a.first, b.first); });
    for (auto& n : numbers) found.push_back(std::move(n.second));
    return found;
}

std::vector<std::string> NotWritten(const std::vector<std::string>& existing, const std::string& path,
                                    std::int64_t fileCount)
{
    const NumberedParts parts = PartsOf(path);
    std::vector<std::string> left;
    for (const std::string& file : existing) {
        const auto digits = NumberIn(NameOf(file), parts);
        const auto number = digits ? PlainNumber(*digits) : std::nullopt;
        // With fileCount 3, existing a(1), a(2) and a(5) leave only a(5). A name that fails
        // NumberIn or PlainNumber is kept in the list too.
        if (!number || *number < 1 || *number > fileCount) left.push_back(file);
    }
    return left;
}

void LeaveOutFolders(std::vector<std::string>& existing, std::optional<std::vector<std::string>>& notWritten)
{
    const auto leftOut = [&notWritten](const std::string& file) {
        std::error_code error;
        // symlink_status does not follow links, so a link to a folder is not treated as a folder.
        if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::directory) return false;
        // A folder is left out of both lists when notWritten is absent, or when notWritten names
        // it.
        return !notWritten || std::find(notWritten->begin(), notWritten->end(), file) != notWritten->end();
    };
    std::vector<std::string> folders;
    std::copy_if(existing.begin(), existing.end(), std::back_inserter(folders), leftOut);
    const auto isFolder = [&folders](const std::string& file) {
        return std::find(folders.begin(), folders.end(), file) != folders.end();
    };
    existing.erase(std::remove_if(existing.begin(), existing.end(), isFolder), existing.end());
    // The same folders are removed from notWritten, so neither list names them afterwards.
    if (notWritten) notWritten->erase(std::remove_if(notWritten->begin(), notWritten->end(), isFolder), notWritten->end());
}

namespace {

// "[a(1).las]～[a(3).las]、[a(5).las]": the files in number order, runs of three or
// more numbers in a row as their first and last.
std::string NamedRuns(const std::vector<std::string>& files)
{
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> named;
    for (const std::string& file : files) {
        const std::string name = NameOf(file);
        const std::size_t open = name.find_last_of('('), close = name.find_last_of(')');
        std::optional<std::int64_t> number;
        // The last parentheses in a name give its number. A name without a plain number breaks any
        // run.
        if (open != std::string::npos && close != std::string::npos && close > open)
            number = PlainNumber(name.substr(open + 1, close - open - 1));
        named.emplace_back(name, number);
    }
    std::string text;
    for (std::size_t i = 0; i < named.size();) {
        std::size_t end = i;
        // For example, numbers 1, 2, 3, 5 give [a(1)]～[a(3)]、[a(5)], while 1, 2 stay separate as
        // [a(1)]、[a(2)], since a run needs three.
        while (end + 1 < named.size() && named[end].second && named[end + 1].second &&
               *named[end + 1].second == *named[end].second + 1)
            ++end;
        if (!text.empty()) text += "、";
        if (end >= i + 2) {
            text += "[" + named[i].first + "]～[" + named[end].first + "]";
            i = end + 1;
        } else {
            text += "[" + named[i].first + "]";
            ++i;
        }
    }
    return text;
}

}  // namespace

std::string OverwriteQuestion(const std::string& path)
{
    return "[" + NameOf(path) + "] は既に存在します。\n上書きしますか？";
}

std::string OverwriteQuestion(const std::vector<std::string>& existing,
                              const std::optional<std::vector<std::string>>& notWritten)
{
    std::string text = NamedRuns(existing) + " は既に存在します。\n";
    if (!notWritten) {
        // Each file goes one way or the other; which, only the writing tells.
        return text +
               (existing.size() > 1 ? "これらのファイルは、今回の保存で書き込むものは上書きし、書き込まないものは削除します"
                                    : "このファイルは、今回の保存で書き込む場合は上書きし、書き込まない場合は削除します") +
               "（ファイルの数は書き込むまで決まりません）。\n保存しますか？";
    }
    // Every named file is rewritten, so the plain overwrite question is asked.
    if (notWritten->empty()) return text + "上書きしますか？";
    // Of the files named, those the save writes are replaced and the others go: with
    // none replaced, the question asks for no overwrite.
    const bool replacesAny = notWritten->size() < existing.size();
    return text + NamedRuns(*notWritten) + " は今回の保存では書き込まないため、削除します。\n" +
           (replacesAny ? "上書きしますか？" : "保存しますか？");
}

}  // namespace exportfile
