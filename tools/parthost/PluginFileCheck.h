#pragma once

#include <string>

// Looks at a plug-in file before it is loaded: an ELF shared object built for this
// machine (class, byte order, machine), whose header tables and every segment and
// section lie within the file, whose loadable segments hold no more file bytes than
// memory, and whose dynamic table lies in a loadable segment. The loader maps a segment
// whatever the file's size, and the first touch of a page past the end of a cut file
// kills the process (SIGBUS).
class PluginFileCheck {
public:
    // What is wrong with the file, in a few words; empty when it may be loaded.
    static std::string Problem(const std::string& path);
};
