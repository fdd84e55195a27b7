#pragma once

#include <optional>
#include <string>

namespace tessara {
struct SaveFailure;
}

// The rules of the view's progress and status messages, apart from the widgets:
// what the sender is told, which text is shown and what the progress bar does.
class ViewProgress {
public:
    static constexpr int kGoOn = 0;
    static constexpr int kWait = -1;    // the abort question is on screen
    static constexpr int kStop = -2;    // the user confirmed the abort

    // -2 once abort was requested, else -1 while the question is open, else 0.
    static int Answer(int promptOpen, int abortRequested);

    // What WM_USER+103 (points done of total) does.
    struct LoadStep {
        bool act = false;               // false: nothing changes, answer 0
        std::string status;
        bool endProgress = false;       // true: progress hidden, answer 0
        unsigned maximum = 0;           // millions of points
        unsigned position = 0;
    };
    static LoadStep LoadProgress(long long done, long long total);

    // Status text after a load-finished code (-1 failed, -2 cancelled: none).
    static std::optional<std::string> LoadFinishedText(long long code);
    static std::optional<std::string> LandXmlFinishedText(long long code);
};

// Status texts of the host link and the files.
namespace filetexts {
inline constexpr const char* kCaption = "ORVANE SurfLook(Free)";
// What the status bar says when no command has anything to tell.
inline constexpr const char* kIdle = "準備完了";
inline constexpr const char* kBusy = "データの適正処理を行っています\nしばらく待って処理を実行してください。";
inline constexpr const char* kNoDiskSpace = "ディスクの空き容量が不足しています。";
inline constexpr const char* kSaveFailed = "ファイルの保存に失敗しました。";
// The reason a save gives for a file whose mode gives the user no write permission.
inline constexpr const char* kWriteProtected = "ファイルは書き込みが禁止されているため、上書きできません。";
inline constexpr const char* kOpenFailed = "ファイルを開くことができませんでした\nデータが破損している可能性があります";
inline constexpr const char* kUndoRunning = "一つ前の操作を元に戻しています・・しばらくお待ちください";
inline constexpr const char* kUndoDone = "処理完了（元に戻す）";
inline constexpr const char* kLoadFailed = "データの読み込みに失敗しました。";
inline constexpr const char* kLoadDone = "処理を終了しました（データの読み込み)";
// A command that asked the user first, when the host loaded data before it could act.
inline constexpr const char* kHostChangedMeanwhile =
    "ホストからデータが読み込まれたため、処理を中止しました。\n内容を確認してもう一度実行してください。";
// The last line of a split save's failure box: none of its numbered files changed.
inline constexpr const char* kSplitSaveKept = "\n分割保存のファイルはどれも変更されていません。";
inline constexpr const char* kUndoOff = "一時フォルダを作成できないため、元に戻す操作は使用できません。";

// The failed-save message naming the file and the reason: kSaveFailed, then the file
// and the reason of the last atomic save failure of this thread
// (tessara::LastSaveFailure(); the caller resets it when the save starts), or, when
// none was recorded, path and otherReason.
std::string SaveFailedText(const std::string& path, const std::string& otherReason = std::string());
// The last line(s) of a failed split save's box: kSplitSaveKept, or, when the system
// refused some of its files their way back (tessara::LastSaveFailure().notPutBack),
// those files, which then hold the new data or are missing.
std::string SplitSaveOutcome();
// The reason a save gives when a file of its own in the temporary folder could not be
// written (failure tells why; Kind::None when not known), followed by that folder:
// the otherReason of SaveFailedText, which names the user's file.
std::string TemporaryFolderReason(const tessara::SaveFailure& failure, const std::string& folder);
// The box of a change whose undo snapshot could not be written in the temporary
// folder: the change cannot be undone (and the steps held before it, historyHeld,
// are gone), then the folder's fault and the folder, as TemporaryFolderReason says them.
std::string UndoStepLostText(const tessara::SaveFailure& failure, const std::string& folder, bool historyHeld);
}  // namespace filetexts
