/*
 * Turns parthost's argument words into PartHostOptions fields and checks how they combine. Parse
 * reads the words once, taking the next word as the value for options that need one, and then
 * checks the combination rules. The probe switch must stand alone, a normal run needs --seed,
 * --plugin and --out, and --interactive needs --edit and no --script. Usage returns the synopsis
 * and the meaning of each exit status.
 */
#include "PartHostOptions.h"

#include "PluginProbe.h"

#include <stdexcept>


const char* PartHostOptions::Usage()
{
    return "usage: parthost --seed FILE.json --plugin LIB.so --out DIR [--docalc BITS] [--form]\n"
           "                [--form-layout] [--csv] [--edit [--interactive]] [--script FILE.json]\n"
           "  --form-layout   write each form's layout beside its PDF (NAME.layout.json)\n"
           "  --interactive   with --edit: open the table dialog and leave it to the person;\n"
           "                  OK stores the part as a script's OK does; its message boxes,\n"
           "                  questions, help and file chooser are shown to the person\n"
           "       parthost --probe-plugin LIB.so\n"
           "                  load the plug-in, look up its exports and unload it: the trial\n"
           "                  load a run makes in a child process before it loads a plug-in\n"
           "exit status: 0 every call asked for succeeded; 1 one failed (a calculation, a form,\n"
           "  the dialog's steps, or a CSV output the plug-in did not deliver: nothing is then\n"
           "  copied into --out); 2 the run could not start (options, seed, plug-in)\n";
}

bool PartHostOptions::Parse(const std::vector<std::string>& args, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value, so the value is never read as an option. Any word can be a
        // value, so "--out --csv" sets out to "--csv". A repeated option keeps its last value.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--seed") {
            if (!value(seed))
                return false;
        } else if (arg == "--plugin") {
            if (!value(plugin))
                return false;
        } else if (arg == "--out") {
            if (!value(out))
                return false;
        } else if (arg == PluginProbe::kSwitch) {
            if (!value(probePlugin))
                return false;
        } else if (arg == "--script") {
            if (!value(script))
                return false;
        } else if (arg == "--docalc") {
            std::string bits;
            if (!value(bits))
                return false;
            // With base 16, stoul also accepts the "0x" prefix itself. For example, "0x12" gives
            // 18 and "3" gives 3.
            const int base = bits.rfind("0x", 0) == 0 || bits.rfind("0X", 0) == 0 ? 16 : 10;
            try {
                std::size_t used = 0;
                const unsigned long number = std::stoul(bits, &used, base);
                // A trailing part such as "12abc" or a value above 32 bits is turned into an
                // exception. stoul's own errors land in the same catch, so every bad value gets
                // one message.
                if (used != bits.size() || number > 0xFFFFFFFFul)
                    throw std::invalid_argument(bits);
                docalc = static_cast<std::uint32_t>(number);
            } catch (const std::exception&) {
                error = "--docalc takes flag bits such as 0x12 or 3";
                return false;
            }
        } else if (arg == "--form") {
            form = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--edit") {
            edit = true;
        } else if (arg == "--interactive") {
            interactive = true;
        } else if (arg == "--form-layout") {
            formLayout = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (!probePlugin.empty()) {
        // The probe run allows exactly two words, the switch and its library. Options given
        // alongside it are parsed and then refused here.
        if (args.size() != 2) {
            error = std::string(PluginProbe::kSwitch) + " goes alone";
            return false;
        }
        return true;
    }
    if (seed.empty() || plugin.empty() || out.empty()) {
        error = "--seed, --plugin and --out are required";
        return false;
    }
    if (interactive && (!edit || !script.empty())) {
        error = "--interactive goes with --edit and without --script";
        return false;
    }
    return true;
}
