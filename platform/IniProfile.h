#pragma once

#include "platform/IProfile.h"

#include <atomic>
#include <map>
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
//
// A file whose mode gives the user no write permission (chmod a-w) is the user's
// word that it stays as it is: it is read, never written nor moved, even when
// damaged, and the user is told once, at opening, that this session's settings will
// not be kept. The changes of the session then live in memory: they read back
// until the profile closes and never reach the file. The mode decides, not what
// the system would allow: root may write any file, but a profile its owner made
// read-only stays read-only for root too. A file made read-only while the viewer
// runs is found so at the next write and left alone from then on.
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
    // True once the file is found read-only: nothing writes it for the rest of the session.
    bool KeptAsItIs() const { return m_keptAsItIs.load(); }

private:
    using SettingsMaker = std::unique_ptr<QSettings> (*)(const QString& name);
    IniProfile(SettingsMaker make, const QString& name);
    void SetAsideIfDamaged(SettingsMaker make, const QString& name);
    using Change = std::pair<QString, QString>;   // settings key, text
    bool WriteLocked(const std::vector<Change>& changes);
    void ReportWriteFailure();
    // Tells the user, once, that the file stays as it is (called outside the lock).
    void TellIfKeptAsItIs();

    mutable std::mutex m_mutex;
    std::atomic<bool> m_failureReported{false};
    std::unique_ptr<QSettings> m_settings;
    int m_batchDepth = 0;
    std::vector<Change> m_held;   // writes held by an open batch, in order
    std::string m_keptDamaged;
    std::atomic<bool> m_keptAsItIs{false};   // the file is read-only: changes stay in m_session
    std::atomic<bool> m_keptTold{false};
    bool m_fileUnread = false;    // a damaged read-only file: the settings start empty
    std::map<QString, QString> m_session;   // changes of a session whose file stays as it is
};

} // namespace tessara
