/*
 * Writes a plug-in table's CSV into the binder's temporary folder through a Kjn_Send carrier and
 * tells the person the outcome. It also writes a quality table as a header followed by numbered
 * elements. RunCsvCommand points the carrier at the output path only around Send, and a scope
 * guard deletes the file unless Send reported success.
 */
#include "plugins/common/CsvCommand.h"

#include <filesystem>

#include "hostfw/HostMessages.h"
#include "hostfw/PeldaIni.h"
#include "plugins/common/CsvWriter.h"
#include "plugins/common/Kjn_Send.h"
#include "plugins/common/PluginTable.h"
#include "platform/Files.h"

namespace plugcommon {

bool RunCsvCommand(Kjn_Send& carrier)
{
    const PluginTable& table = carrier.Table();
    std::string folder;
    // Without a temporary path or a folder that can be created, an error box is shown and nothing
    // is written.
    if (!PeldaIni::GetBinderTempPath(folder) || !PeldaIni::CreateDir(folder)) {
        HostMessageBox("オープンエラーが発生しました", "エラーメッセージ", kMbOk | kMbIconHand | kMbTaskModal);
        return false;
    }
    const std::string output = (std::filesystem::path(folder) / table.csvFileName).string();
    // What was not delivered (cancelled, refused, failed, or stopped by an exception)
    // leaves no CSV in the temporary folder to pass for a delivered one.
    struct Undelivered {
        // A reference to output, which is declared before the guard and so outlives it.
        const std::string& path;
        bool delivered = false;
        ~Undelivered()
        {
            if (!delivered)
                tessara::DeleteFile(path);
        }
    } undelivered{output};
    carrier.SetOutputPath(output);
    const bool written = carrier.Send() != 0;
    // The path is cleared after Send whether or not it succeeded, so the carrier is not left
    // pointing at a file the guard may delete.
    carrier.SetOutputPath({});
    undelivered.delivered = written;
    if (written) {
        HostMessageBox(table.csvDoneMessage, table.caption, kMbOk | kMbIconExclamation);
        return true;
    }
    // An empty state message means the failure is not reported with a box.
    const std::string message = carrier.GetStateMessage();
    if (!message.empty())
        HostMessageBox(message, table.caption, kMbOk | kMbIconExclamation);
    return false;
}

int WriteQualityTable(Kjn_Send& carrier, CsvWriter& out, const std::string& title, const std::string& date,
                      const std::string& levelDescription, const std::vector<QualityElement>& elements)
{
    // A header failure aborts an open writer with kWriteError. A failed element returns 0 without
    // calling Abort here.
    if (!carrier.WriteHeader(out, title, date, levelDescription)) {
        if (out.IsOpen())
            out.Abort(CsvWriter::kWriteError);
        return 0;
    }
    // Elements are numbered from 1 in the vector's order.
    int element = 1;
    for (const QualityElement& values : elements) {
        if (!carrier.WriteQualityElement(out, element++, values))
            return 0;
    }
    return 1;
}

int WriteQualityTable(Kjn_Send& carrier, CsvWriter& out, const QualityCsvHeader& header,
                      const std::vector<QualityElement>& elements)
{
    return WriteQualityTable(carrier, out, header.title, header.date, header.levelDescription, elements);
}

} // namespace plugcommon
