#include "platform/IniProfile.h"

#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessara {
namespace {

QString SettingsKey(std::string_view section, std::string_view key)
{
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

std::unique_ptr<QSettings> UserSettings(const QString& application)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(IniProfile::kRegistryKey), application);
}

std::unique_ptr<QSettings> SettingsAtPath(const QString& path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Moves the file at path to a free name beside it ("<path>.damaged", then
// "<path>.damaged-2", ...), never over another file; the new name, or empty when it
// did not move.
std::string MoveAside(const std::string& path)
{
    for (int number = 1; number <= 100; ++number) {
        const std::string aside = path + ".damaged" + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        // A file system without the no-replace rename: a second name, then the first one goes.
        if (errno != EINVAL && errno != ENOSYS) return {};
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (::unlink(path.c_str()) == 0) return aside;
        ::unlink(aside.c_str());
        return {};
    }
    return {};
}

std::string DamagedText(const std::string& path)
{
    return "設定ファイルが壊れているため読み込めませんでした。\n" + path + "\n既定の設定で起動します。";
}

constexpr const char* kNotKept = "この起動中に変更した設定は保存されません。";

std::string ReadOnlyText(const std::string& path)
{
    return "設定ファイルは読み取り専用のため、そのまま残します。\n" + path + "\n" + kNotKept;
}

} // namespace

IniProfile::IniProfile(const std::string& application)
    : IniProfile(&UserSettings, QString::fromStdString(application))
{
}

IniProfile::IniProfile(SettingsMaker make, const QString& name) : m_settings(make(name))
{
    const std::string path = m_settings->fileName().toStdString();
    if (!ReadOnlyByMode(path)) {
        SetAsideIfDamaged(make, name);
        return;
    }
    // The user's own lock on the file: read, never written nor moved, damaged or not.
    static_cast<void>(m_settings->allKeys());
    m_fileUnread = m_settings->status() == QSettings::FormatError;
    m_keptAsItIs = true;
    m_keptTold = true;
    if (m_fileUnread) {
        Log("the profile %s cannot be read as settings and is read-only: left as it is, the defaults are used and "
            "this session's changes are not kept",
            path.c_str());
        MessageBox(DamagedText(path) + "ファイルは読み取り専用のため、そのまま残してあります。\n" + kNotKept,
                   kDefaultMessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    Log("the profile %s is read-only: read and left as it is, this session's changes are not kept", path.c_str());
    MessageBox(ReadOnlyText(path), kDefaultMessageCaption, MB_OK | MB_ICONWARNING);
}

std::unique_ptr<IniProfile> IniProfile::AtPath(const std::string& iniPath)
{
    return std::unique_ptr<IniProfile>(new IniProfile(&SettingsAtPath, QString::fromStdString(iniPath)));
}

void IniProfile::SetAsideIfDamaged(SettingsMaker make, const QString& name)
{
    static_cast<void>(m_settings->allKeys());   // the file is read at the first look into it
    if (m_settings->status() != QSettings::FormatError) return;
    const std::string path = m_settings->fileName().toStdString();
    const std::string told = DamagedText(path);
    m_keptDamaged = MoveAside(path);
    if (m_keptDamaged.empty()) {
        Log("the profile %s cannot be read as settings and cannot be moved aside: %s", path.c_str(),
            std::strerror(errno));
        MessageBox(told, kDefaultMessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    // Opened again: the settings start empty, and the first write makes a new file.
    m_settings.reset();
    m_settings = make(name);
    Log("the profile %s cannot be read as settings; kept as %s, the defaults are used", path.c_str(),
        m_keptDamaged.c_str());
    MessageBox(told + "壊れたファイルは次の名前で残してあります。\n" + m_keptDamaged, kDefaultMessageCaption,
               MB_OK | MB_ICONWARNING);
}

IniProfile::~IniProfile() = default;

std::string IniProfile::UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/" +
           kRegistryKey;
}

std::string IniProfile::FolderProblem(const std::string& folder)
{
    struct stat entry {};
    if (::lstat(folder.c_str(), &entry) != 0) {
        return errno == ENOENT ? std::string() : folder + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return folder + " is a link to nothing";
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != ::getuid()) return folder + " belongs to another user";
    if ((info.st_mode & 022) != 0) return folder + " may be written by others";
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), info.st_mode & 07700) != 0) {
        return folder + " cannot be closed to others: " + std::strerror(errno);
    }
    return {};
}

int IniProfile::GetProfileInt(std::string_view section, std::string_view key, int defaultValue)
{
    const std::string text = GetProfileString(section, key);
    return ParseInt(text).value_or(defaultValue);
}

std::string IniProfile::GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue)
{
    const std::lock_guard lock(m_mutex);
    const QString settingsKey = SettingsKey(section, key);
    for (auto held = m_held.rbegin(); held != m_held.rend(); ++held)
        if (held->first == settingsKey) return held->second.toStdString();
    if (const auto changed = m_session.find(settingsKey); changed != m_session.end())
        return changed->second.toStdString();
    if (m_fileUnread) return std::string(defaultValue);
    const QVariant value = m_settings->value(settingsKey);
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    // A hand-edited line "a, b" without quotes reads back as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    }
    return value.toString().toStdString();
}

bool IniProfile::WriteProfileInt(std::string_view section, std::string_view key, int value)
{
    return WriteProfileString(section, key, std::to_string(value));
}

bool IniProfile::WriteProfileString(std::string_view section, std::string_view key,
                                    std::string_view value)
{
    bool written = false;
    {
        const std::lock_guard lock(m_mutex);
        Change change{SettingsKey(section, key),
                      QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))};
        if (m_batchDepth > 0) {
            m_held.push_back(std::move(change));
            return true;
        }
        written = WriteLocked({change});
    }
    // Told outside the lock: the box waits for the user while other threads read.
    TellIfKeptAsItIs();
    if (!written) ReportWriteFailure();
    return written;
}

void IniProfile::BeginBatch()
{
    const std::lock_guard lock(m_mutex);
    ++m_batchDepth;
}

bool IniProfile::EndBatch()
{
    bool written = true;
    {
        const std::lock_guard lock(m_mutex);
        if (m_batchDepth == 0 || --m_batchDepth > 0 || m_held.empty()) return true;
        written = WriteLocked(m_held);
        m_held.clear();
    }
    TellIfKeptAsItIs();
    if (!written) ReportWriteFailure();
    return written;
}

void IniProfile::ReportWriteFailure()
{
    if (m_failureReported.exchange(true)) return;
    const std::string path = FilePath();
    Log("the profile %s cannot be written; changed settings are not kept", path.c_str());
    MessageBox("設定ファイルに書き込めませんでした。\n" + path + "\n変更した設定は次回の起動に引き継がれません。",
               kDefaultMessageCaption, MB_OK | MB_ICONWARNING);
}

bool IniProfile::WriteLocked(const std::vector<Change>& changes)
{
    const std::string target = m_settings->fileName().toStdString();
    if (!m_keptAsItIs && ReadOnlyByMode(target)) {
        Log("the profile %s was made read-only: left as it is from now on, this session's changes are not kept",
            target.c_str());
        m_keptAsItIs = true;
    }
    if (m_keptAsItIs) {
        for (const auto& [settingsKey, text] : changes) m_session[settingsKey] = text;
        return true;
    }
    // QSettings' own save can replace the file with an empty one and report success
    // when a write fails (a full disk), and it makes a file of its own mode. So the
    // change is made on a hidden scratch copy, and its bytes replace the profile
    // through a writer that keeps the profile's mode, once they read back whole.
    const std::size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash))) return false;
    AtomicFileWriter scratch(target);
    if (!scratch.Open()) return false;
    const std::optional<std::string> current = FileExists(target) ? ReadWholeFile(target) : std::string();
    if (!current || !scratch.Write(*current)) return false;
    AtomicFileWriter replacement(target);
    {
        QSettings changed(QString::fromStdString(scratch.TempPath()), QSettings::IniFormat);
        for (const auto& [settingsKey, text] : changes) changed.setValue(settingsKey, text);
        changed.sync();
        if (changed.status() != QSettings::NoError) return false;
        // Read back from a file of a new name: QSettings answers a name it has seen
        // from its cache, not from the disk.
        const std::optional<std::string> bytes = ReadWholeFile(scratch.TempPath());
        if (!bytes || !replacement.Open() || !replacement.Write(*bytes)) return false;
        const QSettings written(QString::fromStdString(replacement.TempPath()), QSettings::IniFormat);
        if (written.status() != QSettings::NoError || written.allKeys() != changed.allKeys()) return false;
        for (const QString& k : changed.allKeys())
            if (written.value(k) != changed.value(k)) return false;
    }
    if (!replacement.Commit()) return false;
    m_settings->sync();   // no change of its own: reads the file again
    return m_settings->status() == QSettings::NoError;
}

void IniProfile::TellIfKeptAsItIs()
{
    if (!m_keptAsItIs || m_keptTold.exchange(true)) return;
    const std::string path = FilePath();
    MessageBox(ReadOnlyText(path), kDefaultMessageCaption, MB_OK | MB_ICONWARNING);
}

std::string IniProfile::FilePath() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings->fileName().toStdString();
}

} // namespace tessara
