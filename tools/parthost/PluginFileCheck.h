#pragma once

#include <string>

// Looks at a plug-in file before it is loaded: an ELF shared object built for this
// machine (class, byte order, machine), whose header tables and every segment and
// section lie within the file, whose loadable segments hold no more file bytes than
// memory, and whose dynamic table lies in a loadable segment. The loader maps a segment
// whatever the file's size, and the first touch of a page past the end of a cut file
// kills the process (SIGBUS). Then what the dynamic table points at: names within the
// string table, constructor and destructor tables inside the loaded segments (where the
// section headers show them, at their section), and the entry points in the code. The
// loader follows such a pointer wherever it leads, and what it finds there differs from
// run to run.
class PluginFileCheck {
public:
    // What is wrong with the file, in a few words; empty when it may be loaded.
    static std::string Problem(const std::string& path);
};
