/*
 * Holds the process's one set of export hooks; each starts as a stub that picks no file and
 * returns empty or false until a caller replaces it.
 */
#include "viewer/files/ExportHooks.h"

ExportHooks& TheExportHooks()
{
    // Built once, on the first call.
    static ExportHooks hooks = [] {
        ExportHooks h;
        h.chooseFile = [](const std::string&, const std::string&, const std::string&) {
            return std::optional<std::string>();
        };
        h.chooseSaveFile = [](const std::string&, int&, const std::string&) { return std::optional<std::string>(); };
        h.commaTextOptions = [](int&, int&, const std::string&) { return false; };
        h.writeBitmap = [](const std::string&) { return false; };
        h.landXmlAttributes = [](LxDATA_Project&, LxDATA_Application&, LxDATA_Coordinate&) { return false; };
        return h;
    }();
    return hooks;
}
