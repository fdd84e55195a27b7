#pragma once

#include "platform/IProfile.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QString>

class QSettings;

namespace tessara {

// The real profile: an INI file in the user's config folder, under the application
// key "Bralden" ($XDG_CONFIG_HOME/Bralden/<application>.ini, ~/.config by default).
// Each write reaches the file at once, so a crash loses nothing already written;
// inside a batch the writes are held and reach the file together, in one atomic
// replacement, when the batch ends (a close saving its whole state writes once).
// The first write makes the folder (private to the user) when it is missing. A
// profile that cannot be written is told to the user once, with a message box and
// a log line; every failed write still answers false.
//
// A file that cannot be read as settings (damaged, or not an INI file at all) is
// moved aside when the profile is opened, to "<file>.damaged" (or ".damaged-2", ...:
// an older one there is never replaced), and the user is told once where it is; the
// settings start from their defaults and are written to a new file as usual. Should
// the file not move, it stays as it is, unread and unwritten.
class IniProfile : public IProfile {
public:
    static constexpr const char* kRegistryKey = "Bralden";
    static constexpr const char* kViewerApplication = "QuonEditorView";

    explicit IniProfile(const std::string& application = kViewerApplication);
    // A profile kept in the given file instead (tests, tools).
    static std::unique_ptr<IniProfile> AtPath(const std::string& iniPath);

    // The user's profile folder: $XDG_CONFIG_HOME/Bralden (~/.config/Bralden when it
    // is not set), where IniProfile(application) keeps "<application>.ini".
    static std::string UserFolder();
    // Why folder cannot hold the user's profile; empty when it can. It must be the
    // user's own and closed to others, or whoever else may write there controls the
    // settings: a folder owned by another user, one others may write to, or anything
    // but a folder is refused, and a link counts as what it names. A missing folder
    // is fine (the first write makes it, 0700); a folder of the user's own that others
    // may only read or enter is closed to them (0700) and used.
    static std::string FolderProblem(const std::string& folder);
    ~IniProfile() override;

    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = {}) override;
    bool WriteProfileInt(std::string_view section, std::string_view key, int value) override;
    bool WriteProfileString(std::string_view section, std::string_view key,
                            std::string_view value) override;

    void BeginBatch() override;
    bool EndBatch() override;

    std::string FilePath() const;
    // Where the damaged file found at opening was moved; empty when there was none.
    const std::string& KeptDamagedFile() const { return m_keptDamaged; }

private:
    using SettingsMaker = std::unique_ptr<QSettings> (*)(const QString& name);
    IniProfile(SettingsMaker make, const QString& name);
    void SetAsideIfDamaged(SettingsMaker make, const QString& name);
    using Change = std::pair<QString, QString>;   // settings key, text
    bool WriteLocked(const std::vector<Change>& changes);
    void ReportWriteFailure();

    mutable std::mutex m_mutex;
    std::atomic<bool> m_failureReported{false};
    std::unique_ptr<QSettings> m_settings;
    int m_batchDepth = 0;
    std::vector<Change> m_held;   // writes held by an open batch, in order
    std::string m_keptDamaged;
};

} // namespace tessara
