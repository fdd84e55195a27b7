#pragma once

#include "outside/MTRX.h"
#include "platform/AtomicFileWriter.h"

#include <functional>
#include <string>
#include <vector>

class CModelDataMng;

// The LAS and LAZ export of the shown point clouds: each output file's points go
// into a dump in a scratch folder of the export's own, lasconsole turns it into LAS,
// and for a ".laz" target lazpack compresses that LAS into the target. The tools
// write beside the target under a hidden temporary name of this process
// (HiddenTemporaryPath), renamed over the target once complete; a viewer killed
// meanwhile leaves its scratch folder to the next start and the hidden file to the
// next save into that folder. The store is read only inside underLock (the dump);
// the tools run without it.
struct LasExportResult {
    bool ok = false;                    // every output file was written
    std::vector<std::string> files;     // the files completed, in order
    std::string notStarted;             // the command line of a tool that could not start
    std::string error;
    tessara::SaveFailure failure;       // why a file could not be written, when that is known
    // Set when the export failed on a file of its own in the temporary folder (the
    // dump, the LAS for the compressor) or could not make its folder there: that
    // temporary folder, ending in '/'. failure then tells of the file there.
    std::string temporaryFolder;
    // The export stopped before a file because stillConfirmed said no, or because
    // the user asked it to stop (stopped): nothing is written.
    bool refused = false;
    bool stopped = false;
};

struct LasExportSettings {
    int mode = 0;          // 1 by size, 2 by points, else one file
    int sizeMb = 200;
    int pointUnits = 100;  // x 10,000 points
};

//! Runs the export. underLock runs its argument with the store locked; wait is
//! called while a tool runs (see RunExternalTool). A tool counts only when it exits
//! with 0 and leaves its output. The files of a split save are one save
//! (tessara::AtomicFileSet): put in place together once the last is complete, and
//! then the files of replaced (those of the name the user agreed to replace) that it
//! did not write go; after any failure every file of the name is as it was and no
//! new file stays. stillConfirmed, when given, is asked under the lock before each
//! file's points are read; false stops the export there (refused). stopRequested,
//! when given, is asked before each file and before the files are put in place;
//! true stops the export there (stopped).
LasExportResult ExportLasFile(const std::string& path, const CModelDataMng& store, const MTRX& toSurvey,
                              const LasExportSettings& settings,
                              const std::function<void(const std::function<void()>&)>& underLock,
                              const std::function<void()>& wait = {},
                              const std::function<bool()>& stillConfirmed = {},
                              const std::vector<std::string>& replaced = {},
                              const std::function<bool()>& stopRequested = {});
