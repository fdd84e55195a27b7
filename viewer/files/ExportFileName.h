#pragma once

// The export command's save dialog: the formats it offers, and the file a typed
// name stands for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exportfile {

struct Filter {
    const char* label;      // as the dialog lists it
    const char* extension;  // with its dot, lower case
};

//! LAS, LAZ, XYZ and LandXML first, then the model file, SIMA and the bitmap.
const std::vector<Filter>& Filters();
//! The filter a name without a known extension gets when none was chosen.
inline constexpr int kDefaultFilter = 0;  // ".las"

//! True when the save dispatcher writes files with this extension (any case).
bool IsWrittenExtension(const std::string& path);
//! The path a typed name stands for: a relative name lies in folder (which ends
//! in '/'); a name whose extension none of the filters writes gets the chosen
//! filter's appended (the default's for an index out of range). Empty for an
//! empty name or one that ends in '/'.
std::string ResolvePath(const std::string& folder, const std::string& typed, int filterIndex);
//! The files a save to path would replace that exist now: path itself, or with
//! `numbered` (a save split into "name(1).ext", "name(2).ext", ...) every entry of
//! the folder named so exactly (digits only between the brackets), in the order of
//! their numbers.
std::vector<std::string> ExistingTargets(const std::string& path, bool numbered);
//! Of the numbered files `existing` of a split save to path, those a save of
//! fileCount files does not write.
std::vector<std::string> NotWritten(const std::vector<std::string>& existing, const std::string& path,
                                    std::int64_t fileCount);
//! Takes out of the numbered files `existing` of a split save, and out of notWritten
//! (those of them it does not write; nullopt when not known before writing), the
//! folders named so that it does not write (every such folder when not known): a
//! folder is none of the save's files, it stays as it is and no question names it.
//! A folder that is one of the files the save writes stays in: it is refused.
void LeaveOutFolders(std::vector<std::string>& existing, std::optional<std::vector<std::string>>& notWritten);
//! "[name] は既に存在します。\n上書きしますか？" with the file's name.
std::string OverwriteQuestion(const std::string& path);
//! The question before a split save replaces the numbered files `existing` (in
//! number order): it names them, runs of numbers as "[a(1).las]～[a(5).las]", and
//! those of them the save will not write, which it removes (notWritten); with none
//! left to replace it asks to save, not to overwrite. When the count of files is not
//! known before writing (notWritten nullopt), it says of every file named that it is
//! replaced when written and removed when not, as the count is known only then.
std::string OverwriteQuestion(const std::vector<std::string>& existing,
                              const std::optional<std::vector<std::string>>& notWritten);

}  // namespace exportfile
