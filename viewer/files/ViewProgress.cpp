/*
 * Applies the view's progress rules and builds its status and failure texts. LoadProgress turns a
 * point count into status text and bar values. The finished-text functions map load codes to
 * texts, and the filetexts functions turn a tessara::SaveFailure into a reason line.
 * SaveFailedText reads this thread's last recorded failure, so it reflects only what failed since
 * the caller reset it.
 */
#include "viewer/files/ViewProgress.h"

#include "platform/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int ViewProgress::Answer(int promptOpen, int abortRequested)
{
    // An abort request outranks an open question.
    if (abortRequested != 0) return kStop;
    if (promptOpen != 0) return kWait;
    return kGoOn;
}

ViewProgress::LoadStep ViewProgress::LoadProgress(long long done, long long total)
{
    LoadStep step;
    // A total of zero or less leaves act false: nothing changes.
    if (total <= 0) return step;
    step.act = true;
    // Once done equals total, the bar ends and the preparing text shows instead of a count.
    if (done == total) {
        step.status = "描画準備中です。";
        step.endProgress = true;
        return step;
    }
    char text[96];
    std::snprintf(text, sizeof text, "点群を読み込んでいます。(%d/%d)", int(done), int(total));
    step.status = text;
    // The bar counts millions. With 1,200,000 of 3,500,000 points, maximum is 3 and position is 1;
    // any total under a million gives maximum 0. A negative done counts as 0.
    step.maximum = unsigned(total / 1000000);
    step.position = unsigned(done < 0 ? 0 : done / 1000000);
    return step;
}

std::optional<std::string> ViewProgress::LoadFinishedText(long long code)
{
    // -2 gives no text, -1 the failure text, and any other code the done text.
    if (code == -2) return std::nullopt;
    return std::string(code == -1 ? filetexts::kLoadFailed : filetexts::kLoadDone);
}

std::optional<std::string> ViewProgress::LandXmlFinishedText(long long code)
{
    if (code == -2) return std::nullopt;
    return std::string(code == -1 ? "LandXMLファイルの読み込みに失敗しました。" : "処理を終了しました（LandXMLファイル）");
}

namespace filetexts {
namespace {

std::string ReasonText(const tessara::SaveFailure& failure)
{
    using Kind = tessara::SaveFailure::Kind;
    // The Kind checks come first; only the other kinds are told apart by errno, and an unlisted
    // errno ends with strerror's text.
    if (failure.kind == Kind::NotRegularFile) return "保存先は通常のファイルではありません。";
    if (failure.kind == Kind::BadLink) return "保存先のリンクが通常のファイルを指していません。";
    if (failure.kind == Kind::WriteProtected) return kWriteProtected;
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT: return kNoDiskSpace;
    case EACCES:
    case EPERM: return "保存先に書き込む権限がありません。";
    case ENOENT:
    case ENOTDIR: return "保存先のフォルダが見つかりません。";
    case EROFS: return "保存先は読み取り専用です。";
    case ENAMETOOLONG: return "ファイル名が長すぎます。";
    default: return std::string("書き込みエラー（") + std::strerror(failure.error) + "）";
    }
}

}  // namespace

std::string TemporaryFolderReason(const tessara::SaveFailure& failure, const std::string& folder)
{
    std::string reason;
    // Every kind other than System gives the generic line and ignores errno.
    if (failure.kind != tessara::SaveFailure::Kind::System) {
        reason = "一時フォルダに書き込めませんでした。";
    } else {
        switch (failure.error) {
        case ENOSPC:
        case EDQUOT: reason = "一時フォルダの空き容量が不足しています。"; break;
        case EACCES:
        case EPERM: reason = "一時フォルダに書き込む権限がありません。"; break;
        case EROFS: reason = "一時フォルダは読み取り専用です。"; break;
        default: reason = std::string("一時フォルダに書き込めませんでした（") + std::strerror(failure.error) + "）";
        }
    }
    // The folder always follows on its own last line.
    return reason + "\n" + folder;
}

std::string UndoStepLostText(const tessara::SaveFailure& failure, const std::string& folder, bool historyHeld)
{
    std::string text = "元に戻すためのデータを保存できないため、この処理結果を元に戻すことは出来ません。\n";
    if (historyHeld) text += "編集履歴の内容も全てクリアされました。\n";
    return text + TemporaryFolderReason(failure, folder);
}

std::string SaveFailedText(const std::string& path, const std::string& otherReason)
{
    const tessara::SaveFailure& failure = tessara::LastSaveFailure();
    // A recorded failure names its own path, and then path and otherReason are unused.
    if (failure.kind != tessara::SaveFailure::Kind::None)
        return std::string(kSaveFailed) + "\n" + failure.path + "\n" + ReasonText(failure);
    return std::string(kSaveFailed) + "\n" + path + "\n" +
           (otherReason.empty() ? std::string("ファイルを書き込めませんでした。") : otherReason);
}

std::string SplitSaveOutcome()
{
    const std::vector<std::string>& notPutBack = tessara::LastSaveFailure().notPutBack;
    // When every file was put back, the kept line is returned; otherwise each file that was not
    // put back follows on its own line.
    if (notPutBack.empty()) return kSplitSaveKept;
    std::string text = "\n次の分割保存のファイルは元に戻せませんでした（保存中のデータになっているか、失われています）。";
    for (const std::string& file : notPutBack) text += "\n" + file;
    return text;
}

}  // namespace filetexts
