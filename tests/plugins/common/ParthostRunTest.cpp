#include "HostTestSupport.h"

#include "platform/Cp932.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <elf.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <sys/wait.h>
#include <tuple>

namespace {

// An AddressSanitizer build lays its plug-ins out otherwise, and its own handler turns
// a crash in the trial load into an exit status of the sanitizer's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
constexpr const char* kLoaderCrashed = "the system loader crashed on it in a trial load: ";

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunParthost(const std::string& arguments)
{
    const std::string command = std::string("env -u PARTHOST_DATA_DIR QT_QPA_PLATFORM=offscreen '") +
                                TESSARA_TEST_PARTHOST + "' " + arguments + " 2>/dev/null";
    RunResult result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

std::string SeedPath()
{
    const char* dir = std::getenv("TESSARA_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/examples/parthost/testplugin.json";
}

std::string Plugin(const char* name)
{
    return std::string(TESSARA_TEST_PLUGIN_DIR) + "/" + name;
}

using ParthostRunTest = HostTest;

TEST_F(ParthostRunTest, DrivesTheTestPluginEndToEnd)
{
    const std::string out = (Root() / "out").string();
    const RunResult run = RunParthost("--seed '" + SeedPath() + "' --plugin '" + Plugin("ModTestA.so") + "' --out '" +
                                      out + "' --docalc 0x03 --form --edit --csv");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("MSG[報告1 テスト評価表A [A]] 処理が正常に行われました。\nDOCALC 0x3 = 0x0"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("DOCALC 0x12 = 0x0"), std::string::npos);
    EXPECT_NE(run.output.find("WINDOWEDIT = 1"), std::string::npos);
    EXPECT_NE(run.output.find("MSG[テスト評価表] テスト評価表CSVファイル出力が終了しました"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Root() / "out" / "form09101_表題1.pdf"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "out" / "edit.png"));
    const std::string csv = ReadFile(Root() / "out" / "TESTHYO.CSV");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 111);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\r'), 111);
}

TEST_F(ParthostRunTest, AFailedCallMakesTheExitCodeNonZero)
{
    std::string seed = ReadFile(SeedPath());
    seed.replace(seed.find("\"part\": 1 }"), 11, "\"part\": 2 }");
    const auto seedFile = WriteFile("seed.json", seed);
    const std::string out = (Root() / "out").string();
    const RunResult run = RunParthost("--seed '" + seedFile.string() + "' --plugin '" + Plugin("ModTestA.so") +
                                      "' --out '" + out + "' --docalc 3");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("MSG[報告2 テスト評価表A [A]] 製品名がありません。\nDOCALC 0x3 = 0x4"),
              std::string::npos)
        << run.output;

    const RunResult missing = RunParthost("--seed '" + seedFile.string() + "' --plugin '" + out +
                                          "/none.so' --out '" + out + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("ERROR cannot load the plug-in"), std::string::npos);
    EXPECT_EQ(RunParthost("--seed x").exitCode, 2) << "usage";

    // A script file in place of the seed's own: a cancelled file choice stores nothing.
    const auto script = WriteFile("script.json", R"({ "chooser": [null] })");
    const RunResult csv = RunParthost("--seed '" + SeedPath() + "' --plugin '" + Plugin("ModTestA.so") + "' --out '" +
                                      out + "' --csv --script '" + script.string() + "'");
    EXPECT_EQ(csv.exitCode, 1) << csv.output;
    EXPECT_NE(csv.output.find("CHOOSE (cancelled)\nMSG[テスト評価表] 出力を中止しました。"), std::string::npos)
        << csv.output;
}

// A plug-in file damaged one way, and what parthost says of it.
struct Damage {
    const char* name;
    std::function<void(std::string& bytes)> apply;
    const char* says;   // in the ERROR line, after the file's name
    const char* alsoSays = "";   // further on in the line
};

template <class Field>
void Put(std::string& bytes, std::size_t offset, Field value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class Field>
Field Get(const std::string& bytes, std::size_t offset)
{
    Field value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Where program header `index` of an ELF file starts.
std::size_t SegmentAt(const std::string& bytes, std::size_t index)
{
    return Get<Elf64_Off>(bytes, offsetof(Elf64_Ehdr, e_phoff)) + index * sizeof(Elf64_Phdr);
}

// Where the program header of the nth segment of a type starts (n from 0).
std::size_t SegmentOfType(const std::string& bytes, Elf64_Word type, int nth = 0)
{
    const auto count = Get<Elf64_Half>(bytes, offsetof(Elf64_Ehdr, e_phnum));
    for (std::size_t i = 0; i < count; ++i) {
        if (Get<Elf64_Word>(bytes, SegmentAt(bytes, i) + offsetof(Elf64_Phdr, p_type)) == type && nth-- == 0)
            return SegmentAt(bytes, i);
    }
    ADD_FAILURE() << "the plug-in has no segment of type " << type;
    return SegmentAt(bytes, 0);
}

// Where the value of the nth dynamic entry with a tag starts (n from 0).
std::size_t DynamicValueOf(const std::string& bytes, Elf64_Sxword tag, int nth = 0)
{
    const std::size_t dynamic = SegmentOfType(bytes, PT_DYNAMIC);
    const auto start = Get<Elf64_Off>(bytes, dynamic + offsetof(Elf64_Phdr, p_offset));
    const auto size = Get<Elf64_Xword>(bytes, dynamic + offsetof(Elf64_Phdr, p_filesz));
    for (std::size_t at = start; at + sizeof(Elf64_Dyn) <= start + size; at += sizeof(Elf64_Dyn)) {
        const auto found = Get<Elf64_Sxword>(bytes, at + offsetof(Elf64_Dyn, d_tag));
        if (found == tag && nth-- == 0)
            return at + offsetof(Elf64_Dyn, d_un);
        if (found == DT_NULL)
            break;
    }
    ADD_FAILURE() << "the plug-in has no dynamic entry of tag " << tag;
    return start + offsetof(Elf64_Dyn, d_un);
}

// Adds to the value of the nth dynamic entry with a tag.
void MoveDynamicValue(std::string& bytes, Elf64_Sxword tag, Elf64_Xword by, int nth = 0)
{
    const std::size_t at = DynamicValueOf(bytes, tag, nth);
    Put<Elf64_Xword>(bytes, at, Get<Elf64_Xword>(bytes, at) + by);
}

// Gives the dynamic entry with a tag another tag, and its value an offset 1 MiB further.
void RetagPastTheStrings(std::string& bytes, Elf64_Sxword from, Elf64_Sxword to)
{
    const std::size_t at = DynamicValueOf(bytes, from);
    Put<Elf64_Sxword>(bytes, at - offsetof(Elf64_Dyn, d_un) + offsetof(Elf64_Dyn, d_tag), to);
    MoveDynamicValue(bytes, to, 1 << 20);
}

// Where the dynamic symbol of a name starts, found through the section headers.
std::size_t DynamicSymbolOf(const std::string& bytes, const std::string& name)
{
    const auto sections = Get<Elf64_Off>(bytes, offsetof(Elf64_Ehdr, e_shoff));
    const auto count = Get<Elf64_Half>(bytes, offsetof(Elf64_Ehdr, e_shnum));
    for (std::size_t i = 0; i < count; ++i) {
        const auto section = Get<Elf64_Shdr>(bytes, sections + i * sizeof(Elf64_Shdr));
        if (section.sh_type != SHT_DYNSYM)
            continue;
        const auto strings = Get<Elf64_Shdr>(bytes, sections + section.sh_link * sizeof(Elf64_Shdr));
        for (std::size_t at = section.sh_offset; at < section.sh_offset + section.sh_size; at += sizeof(Elf64_Sym)) {
            const auto symbol = Get<Elf64_Sym>(bytes, at);
            if (bytes.compare(strings.sh_offset + symbol.st_name, name.size() + 1, name.c_str(), name.size() + 1) == 0)
                return at;
        }
    }
    ADD_FAILURE() << "the plug-in has no dynamic symbol " << name;
    return 0;
}

// Sets the value of the dynamic symbol of a name.
void PlaceSymbol(std::string& bytes, const std::string& name, Elf64_Addr value)
{
    Put<Elf64_Addr>(bytes, DynamicSymbolOf(bytes, name) + offsetof(Elf64_Sym, st_value), value);
}

// The address of the LOAD segment that holds the plug-in's data (its last one).
Elf64_Addr DataAddress(const std::string& bytes)
{
    return Get<Elf64_Addr>(bytes, SegmentOfType(bytes, PT_LOAD, 3) + offsetof(Elf64_Phdr, p_vaddr));
}

// Replaces every whole occurrence of a name in the file by another of its length.
void RenameSymbol(std::string& bytes, const std::string& from, const std::string& to)
{
    const std::string whole = from + '\0';
    for (std::size_t at = bytes.find(whole); at != std::string::npos; at = bytes.find(whole, at + 1))
        bytes.replace(at, from.size(), to);
}

class DamagedPluginTest : public HostTest, public ::testing::WithParamInterface<Damage> {};

// How often each damaged copy is offered: the refusal is the same in every run.
constexpr int kRunsOfEachDamage = 10;

// A damaged copy of a built plug-in is refused before it is loaded: an ERROR line naming
// the file and what is wrong, the same in every run, exit code 2, and no crash.
TEST_P(DamagedPluginTest, IsRefusedWithItsFaultNamed)
{
    const std::string name = GetParam().name;
    if (kAddressSanitizer && name == "relro_past_its_segment")
        GTEST_SKIP() << "the loader does not trip over this damage in a sanitizer build's layout";
    std::string says = GetParam().says;
    // There the sanitizer's handler ends the child: its exit code, or the abort it asks for.
    if (kAddressSanitizer && says.rfind(kLoaderCrashed, 0) == 0) says = "trial load";
    std::string bytes = ReadFile(Plugin("Mod00963.so"));
    ASSERT_GT(bytes.size(), 100000u);
    GetParam().apply(bytes);
    const auto damaged = WriteFile("Mod00963.so", bytes);
    const std::string start = "ERROR cannot load the plug-in: " + damaged.string() + ": ";
    std::string firstLine;
    for (int run = 0; run < kRunsOfEachDamage; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const RunResult result = RunParthost("--seed '" + SeedPath() + "' --plugin '" + damaged.string() +
                                             "' --out '" + (Root() / "out").string() + "' --csv");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_EQ(result.output.find("LOADED"), std::string::npos) << result.output;
        const std::size_t at = result.output.find(start);
        ASSERT_NE(at, std::string::npos) << result.output;
        const std::string line = result.output.substr(at, result.output.find('\n', at) - at);
        if (run > 0) {
            EXPECT_EQ(line, firstLine);
            continue;
        }
        firstLine = line;
        const std::size_t said = line.find(says, start.size());
        EXPECT_NE(said, std::string::npos) << line;
        if (said != std::string::npos) {
            EXPECT_NE(line.find(GetParam().alsoSays, said + says.size()), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedPluginTest,
    ::testing::Values(
        Damage{"cut_to_5000_bytes", [](std::string& b) { b.resize(5000); }, "segment "},
        Damage{"cut_in_the_program_headers", [](std::string& b) { b.resize(sizeof(Elf64_Ehdr) + 30); },
               "its program headers reach past the end"},
        Damage{"cut_in_the_elf_header", [](std::string& b) { b.resize(40); },
               "only 40 bytes, shorter than an ELF header (64)"},
        Damage{"cut_in_the_section_headers",
               [](std::string& b) { b.resize(Get<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_shoff)) + 10); },
               "its section headers reach past the end"},
        Damage{"a_section_past_the_end",
               [](std::string& b) {
                   const auto sections = Get<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_shoff));
                   Put<Elf64_Off>(b, sections + sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_offset), b.size());
               },
               "section 1 reaches past the end"},
        Damage{"empty", [](std::string& b) { b.clear(); }, "not an ELF file"},
        Damage{"not_elf", [](std::string& b) { b = "#!/bin/sh\necho not a plug-in\n"; }, "not an ELF file"},
        Damage{"class_32_bit", [](std::string& b) { b[EI_CLASS] = ELFCLASS32; },
               "a 32-bit ELF file; this machine loads 64-bit ones"},
        Damage{"big_endian", [](std::string& b) { b[EI_DATA] = ELFDATA2MSB; },
               "a big-endian ELF file; this machine is little-endian"},
        Damage{"another_machine",
               [](std::string& b) { Put<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_machine), EM_S390); },
               "an ELF file for S/390; this machine is"},
        Damage{"an_executable", [](std::string& b) { Put<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_type), ET_EXEC); },
               "not a shared object but an executable"},
        Damage{"class_0", [](std::string& b) { b[EI_CLASS] = ELFCLASSNONE; },
               "an ELF file of unknown class 0; this machine loads 64-bit ones"},
        Damage{"byte_order_7", [](std::string& b) { b[EI_DATA] = 7; },
               "an ELF file of unknown byte order 7; this machine is little-endian"},
        Damage{"identification_version_0", [](std::string& b) { b[EI_VERSION] = EV_NONE; },
               "ELF identification version 0, not 1"},
        // Damages of the program headers that leave the code or the tables the dynamic
        // table names unloaded (the system loader crashes on them).
        Damage{"second_load_segment_of_type_0",
               [](std::string& b) { Put<Elf64_Word>(b, SegmentOfType(b, PT_LOAD, 1), PT_NULL); },
               "(DT_INIT 0x", "lies outside the code of every executable LOAD segment"},
        Damage{"first_segment_made_interp", [](std::string& b) { Put<Elf64_Word>(b, SegmentAt(b, 0), PT_INTERP); },
               "(DT_STRTAB 0x", "places its string table outside the file's bytes of every LOAD segment"},
        Damage{"dynamic_address_outside_every_segment",
               [](std::string& b) {
                   Put<Elf64_Addr>(b, SegmentOfType(b, PT_DYNAMIC) + offsetof(Elf64_Phdr, p_vaddr), 0x1000000000);
               },
               "(DYNAMIC) lies outside every LOAD segment (at address 0x1000000000)"},
        Damage{"file_size_past_memory_size",
               [](std::string& b) {
                   const std::size_t data = SegmentOfType(b, PT_LOAD, 3);
                   Put<Elf64_Xword>(b, data + offsetof(Elf64_Phdr, p_filesz),
                                    Get<Elf64_Xword>(b, data + offsetof(Elf64_Phdr, p_filesz)) + 0x10000);
               },
               "(LOAD) holds "},
        // The loader checks this entry by an assertion of its own: its words say why.
        Damage{"relocation_entry_size_damaged",
               [](std::string& b) { Put<Elf64_Xword>(b, DynamicValueOf(b, DT_RELAENT), sizeof(Elf64_Rela) + 1); },
               "its trial load ended with exit code 127: Inconsistency detected by ld.so: ",
               "Assertion `info[DT_RELAENT]"},
        // Damage the checks do not read (the relocations): the trial load meets it.
        Damage{"plt_relocations_moved_by_8", [](std::string& b) { MoveDynamicValue(b, DT_JMPREL, 8); },
               "the system loader crashed on it in a trial load: signal 11 (SIGSEGV, Segmentation fault)"},
        Damage{"relro_past_its_segment",
               [](std::string& b) {
                   const std::size_t relro = SegmentOfType(b, PT_GNU_RELRO);
                   Put<Elf64_Xword>(b, relro + offsetof(Elf64_Phdr, p_memsz),
                                    Get<Elf64_Xword>(b, relro + offsetof(Elf64_Phdr, p_memsz)) + 0x100000);
               },
               ""},
        // What the loader reads through the dynamic table: each name within the string
        // table, the constructor and destructor tables where the file's sections hold
        // them, the entry points in the code.
        Damage{"needed_name_past_the_string_table", [](std::string& b) { MoveDynamicValue(b, DT_NEEDED, 1 << 20, 2); },
               "its dynamic entry 2 (DT_NEEDED) names string offset ", "past the end of its string table (DT_STRSZ "},
        Damage{"runpath_past_the_string_table", [](std::string& b) { MoveDynamicValue(b, DT_RUNPATH, 1 << 20); },
               "(DT_RUNPATH) names string offset ", "past the end of its string table"},
        Damage{"rpath_past_the_string_table", [](std::string& b) { RetagPastTheStrings(b, DT_RUNPATH, DT_RPATH); },
               "(DT_RPATH) names string offset ", "past the end of its string table"},
        Damage{"soname_past_the_string_table", [](std::string& b) { RetagPastTheStrings(b, DT_RUNPATH, DT_SONAME); },
               "(DT_SONAME) names string offset ", "past the end of its string table"},
        Damage{"needed_name_running_past_the_string_table",
               [](std::string& b) { Put<Elf64_Xword>(b, DynamicValueOf(b, DT_STRSZ), Get<Elf64_Xword>(b, DynamicValueOf(b, DT_NEEDED)) + 3); },
               "its dynamic entry 0 (DT_NEEDED) names a string at offset ", "that runs past the end of its string table"},
        Damage{"string_table_outside_the_file",
               [](std::string& b) { Put<Elf64_Addr>(b, DynamicValueOf(b, DT_STRTAB), 0x1000000000); },
               "(DT_STRTAB 0x1000000000) with DT_STRSZ ", "places its string table outside the file's bytes"},
        Damage{"symbol_name_past_the_string_table",
               [](std::string& b) {
                   const std::size_t name = DynamicSymbolOf(b, "WINDOWEDIT") + offsetof(Elf64_Sym, st_name);
                   Put<Elf64_Word>(b, name, Get<Elf64_Word>(b, name) + (1 << 20));
               },
               "its symbol ", "names string offset "},
        Damage{"hash_table_outside_the_file",
               [](std::string& b) { Put<Elf64_Addr>(b, DynamicValueOf(b, DT_GNU_HASH), 0x1000000000); },
               "(DT_GNU_HASH 0x1000000000): its hash table reaches outside the file's bytes"},
        Damage{"create_part_prg_in_the_data",
               [](std::string& b) { PlaceSymbol(b, "CREATEPARTPRG", DataAddress(b)); },
               "its export CREATEPARTPRG (symbol ", "outside the code of every executable LOAD segment"},
        Damage{"window_edit_past_every_segment",
               [](std::string& b) { PlaceSymbol(b, "WINDOWEDIT", 0x1000000000); },
               "its export WINDOWEDIT (symbol ", "lies at 0x1000000000, outside the code"},
        Damage{"help_context_in_the_data",
               [](std::string& b) { PlaceSymbol(b, "___PELDAHELP_CONTEXT", DataAddress(b) + 8); },
               "its export ___PELDAHELP_CONTEXT (symbol ", "outside the code"},
        Damage{"help_num_at_0", [](std::string& b) { PlaceSymbol(b, "___PELDAHELP_NUM", 0); },
               "its export ___PELDAHELP_NUM (symbol ", "lies at 0x0, outside the code"},
        Damage{"init_function_in_the_data",
               [](std::string& b) { Put<Elf64_Addr>(b, DynamicValueOf(b, DT_INIT), DataAddress(b)); },
               "(DT_INIT 0x", "lies outside the code of every executable LOAD segment"},
        Damage{"fini_function_past_every_segment",
               [](std::string& b) { Put<Elf64_Addr>(b, DynamicValueOf(b, DT_FINI), 0x1000000000); },
               "(DT_FINI 0x1000000000) lies outside the code"},
        Damage{"init_array_moved_by_8", [](std::string& b) { MoveDynamicValue(b, DT_INIT_ARRAY, 8); },
               "(DT_INIT_ARRAY 0x", "is not the address of its array (section "},
        Damage{"init_array_size_24",
               [](std::string& b) { Put<Elf64_Xword>(b, DynamicValueOf(b, DT_INIT_ARRAYSZ), 24); },
               "(DT_INIT_ARRAYSZ 24) is not the size of its array (section "},
        Damage{"init_array_size_of_half_an_address",
               [](std::string& b) { MoveDynamicValue(b, DT_INIT_ARRAYSZ, 4); },
               "(DT_INIT_ARRAYSZ ", "is not a whole number of 8-byte addresses"},
        Damage{"init_array_moved_by_4", [](std::string& b) { MoveDynamicValue(b, DT_INIT_ARRAY, 4); },
               "(DT_INIT_ARRAY 0x", "is not aligned to 8 bytes"},
        Damage{"init_array_past_every_segment",
               [](std::string& b) { Put<Elf64_Addr>(b, DynamicValueOf(b, DT_INIT_ARRAY), 0x1000000000); },
               "(DT_INIT_ARRAY 0x1000000000) with DT_INIT_ARRAYSZ ", "lies outside every LOAD segment"},
        Damage{"fini_array_moved_by_8", [](std::string& b) { MoveDynamicValue(b, DT_FINI_ARRAY, 8); },
               "(DT_FINI_ARRAY 0x", "is not the address of its array (section "},
        Damage{"fini_array_past_its_segment",
               // 1 GiB: past the segment in every build, however large an instrumented one is.
               [](std::string& b) { Put<Elf64_Xword>(b, DynamicValueOf(b, DT_FINI_ARRAYSZ), 0x40000000); },
               "(DT_FINI_ARRAY 0x", "with DT_FINI_ARRAYSZ 1073741824 lies outside every LOAD segment"},
        Damage{"preinit_array_size_without_its_array",
               [](std::string& b) {
                   Put<Elf64_Sxword>(b, DynamicValueOf(b, DT_INIT_ARRAYSZ) - offsetof(Elf64_Dyn, d_un),
                                     DT_PREINIT_ARRAYSZ);
               },
               "(DT_PREINIT_ARRAYSZ ", ") comes without DT_PREINIT_ARRAY"},
        // Whole shared objects without the entry points a plug-in exports.
        Damage{"one_export_renamed", [](std::string& b) { RenameSymbol(b, "WINDOWEDIT", "WINDOWEDIX"); },
               "it lacks the export WINDOWEDIT"},
        Damage{"no_plugin_exports",
               [](std::string& b) {
                   std::ifstream in(Plugin("docshelf.so"), std::ios::binary);
                   b.assign(std::istreambuf_iterator<char>(in), {});
               },
               "it lacks the exports CREATEPARTPRG, WINDOWEDIT, ___PELDAHELP_CONTEXT and ___PELDAHELP_NUM"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random flips of one to four bytes of a plug-in's program headers, the same every run:
// each copy is either refused with an ERROR line naming it (exit code 2) or loaded and
// run; parthost never dies of a signal, whatever the loader makes of the headers.
constexpr int kHeaderFlips = 48;
constexpr std::uint32_t kHeaderFlipSeed = 20261212;

class HeaderFlipTest : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeaderFlipTest, IsRefusedOrLoadedButNeverCrashes)
{
    std::string bytes = ReadFile(Plugin("Mod00963.so"));
    const std::size_t first = SegmentAt(bytes, 0);
    const std::size_t end = SegmentAt(bytes, Get<Elf64_Half>(bytes, offsetof(Elf64_Ehdr, e_phnum)));
    std::mt19937 random(kHeaderFlipSeed + static_cast<std::uint32_t>(GetParam()));
    std::string flips;
    for (std::uint32_t n = 1 + random() % 4; n > 0; --n) {
        const std::size_t at = first + random() % (end - first);
        const auto mask = static_cast<char>(1 + random() % 255);
        bytes[at] = static_cast<char>(bytes[at] ^ mask);
        flips += " " + std::to_string(at) + "^" + std::to_string(static_cast<unsigned char>(mask));
    }
    const auto damaged = WriteFile("Mod00963.so", bytes);
    const RunResult run = RunParthost("--seed '" + SeedPath() + "' --plugin '" + damaged.string() + "' --out '" +
                                      (Root() / "out").string() + "'");
    if (run.exitCode == 2) {
        EXPECT_NE(run.output.find("ERROR cannot load the plug-in: " + damaged.string() + ": "), std::string::npos)
            << "flips" << flips << "\n" << run.output;
        EXPECT_EQ(run.output.find("LOADED"), std::string::npos) << "flips" << flips << "\n" << run.output;
    } else {
        EXPECT_EQ(run.exitCode, 0) << "flips" << flips << "\n" << run.output;
        EXPECT_NE(run.output.find("LOADED " + damaged.string()), std::string::npos) << "flips" << flips << "\n"
                                                                                    << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, HeaderFlipTest, ::testing::Range(0, kHeaderFlips));

std::string TrialPlugin(const char* name)
{
    return std::string(TESSARA_TEST_TRIAL_PLUGIN_DIR) + "/" + name;
}

// A plug-in whose constructor ends the process with exit code 0 ends the trial load
// before the file is loaded: it is refused in words, the same in every run, and the
// host never loads it (where it would end the run without a word).
TEST_F(ParthostRunTest, APluginThatEndsItsTrialLoadIsRefused)
{
    const std::string plugin = TrialPlugin("trial_plugin_exits.so");
    const std::string line = "ERROR cannot load the plug-in: " + plugin +
                             ": its trial load ended with exit code 0 before the plug-in was loaded and its entry "
                             "points found\n";
    for (int run = 0; run < 3; ++run) {
        const RunResult result =
            RunParthost("--seed '" + SeedPath() + "' --plugin '" + plugin + "' --out '" + (Root() / "out").string() + "'");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("LOADED"), std::string::npos) << result.output;
    }
}

// A process the plug-in leaves behind in its trial load holds the child's standard error
// open; the trial ends with the child, and the sound plug-in is loaded.
TEST_F(ParthostRunTest, AProcessLeftHoldingTheTrialsStandardErrorDoesNotHoldItUp)
{
    const std::string plugin = TrialPlugin("trial_plugin_lingers.so");
    const RunResult result =
        RunParthost("--seed '" + SeedPath() + "' --plugin '" + plugin + "' --out '" + (Root() / "out").string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("LOADED " + plugin + "\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
}

TEST_F(ParthostRunTest, AFolderInPlaceOfThePluginIsRefused)
{
    const std::filesystem::path folder = Root() / "Mod00963.so";
    std::filesystem::create_directories(folder);
    const RunResult run = RunParthost("--seed '" + SeedPath() + "' --plugin '" + folder.string() + "' --out '" +
                                      (Root() / "out").string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("ERROR cannot load the plug-in: " + folder.string() + ": cannot open it: not a regular file"),
              std::string::npos)
        << run.output;
}

// The CSV copy into the output folder that cannot take it (a folder holds its name) ends
// the run with an ERROR line saying so and why; no file is left in the folder's place.
TEST_F(ParthostRunTest, ACsvThatCannotBeCopiedIntoTheOutputFolderSaysWhy)
{
    const std::filesystem::path out = Root() / "out";
    std::filesystem::create_directories(out / "TESTHYO.CSV" / "kept");
    const RunResult run = RunParthost("--seed '" + SeedPath() + "' --plugin '" + Plugin("ModTestA.so") + "' --out '" +
                                      out.string() + "' --csv");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string line = "ERROR CSVファイルを書き込めません: " + (out / "TESTHYO.CSV").string() + " (";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\nCSV "), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(out / "TESTHYO.CSV" / "kept"));
}

} // namespace

namespace {

// A CSV output of a shipped plug-in that delivers nothing, and how it comes to that.
enum class Undelivered { Cancelled, Failed };

struct UndeliveredCase {
    const char* name;
    const char* plugin;    // examples/<plugin>, the built module
    const char* module;
    const char* example;
    const char* csv;       // the table's CSV file name, the one the seed's chooser answers
    Undelivered how;
};

class UndeliveredCsvTest : public HostTest, public ::testing::WithParamInterface<UndeliveredCase> {};

// A CSV the plug-in did not deliver to the binder (the chooser cancelled, or the copy into
// the binder failed) is neither copied into --out nor announced, and the run fails (1).
// A CSV an earlier output left in the plug-in's temporary folder is not taken for it.
TEST_P(UndeliveredCsvTest, NothingIsCopiedOrAnnounced)
{
    const UndeliveredCase& c = GetParam();
    if (!std::filesystem::exists(Plugin(c.module)))
        GTEST_SKIP() << c.module << " is not built";
    const char* dir = std::getenv("TESSARA_SOURCE_DIR");
    const std::string seed = std::string(dir ? dir : ".") + "/examples/" + c.plugin + "/" + c.example;
    const std::filesystem::path out = Root() / "out";
    const std::filesystem::path data = out / "data" / "binder";
    WriteFile("out/data/binder/temp/" + std::string(c.csv), "left by an earlier output\r\n");
    std::string script;
    if (c.how == Undelivered::Cancelled)
        script = " --script '" + WriteFile("cancel.json", R"({ "chooser": [null] })").string() + "'";
    else   // the binder's file store holds a folder by the chosen name: the copy fails
        std::filesystem::create_directories(data / "files" / c.csv / "kept");
    const RunResult run = RunParthost("--seed '" + seed + "' --plugin '" + Plugin(c.module) + "' --out '" +
                                      out.string() + "' --csv" + script);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.how == Undelivered::Cancelled ? "CHOOSE (cancelled)\nMSG[" : "に失敗しました。"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ERROR the CSV output was not stored in the binder"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\nCSV "), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out / c.csv));
    EXPECT_FALSE(std::filesystem::exists(data / "temp" / c.csv)) << "the undelivered CSV stays in the temporary folder";
}

INSTANTIATE_TEST_SUITE_P(
    ShippedPlugins, UndeliveredCsvTest,
    ::testing::Values(
        UndeliveredCase{"LevellingCancelled", "levelling", "Mod00963.so", "grade1.json", "SUIHYO.CSV",
                        Undelivered::Cancelled},
        UndeliveredCase{"LevellingFailed", "levelling", "Mod00963.so", "grade1.json", "SUIHYO.CSV",
                        Undelivered::Failed},
        UndeliveredCase{"ControlPointsCancelled", "ctrlpoint", "Mod00519.so", "strict-network.json", "KJNHYO.CSV",
                        Undelivered::Cancelled},
        UndeliveredCase{"ControlPointsFailed", "ctrlpoint", "Mod00519.so", "strict-network.json", "KJNHYO.CSV",
                        Undelivered::Failed},
        UndeliveredCase{"GnssCancelled", "gnss", "Mod04827.so", "control_survey.json", "GPSHYO.CSV",
                        Undelivered::Cancelled},
        UndeliveredCase{"GnssFailed", "gnss", "Mod04827.so", "control_survey.json", "GPSHYO.CSV",
                        Undelivered::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct NewPartCase {
    const char* name;
    const char* plugin;   // examples/<plugin>, the built module
    const char* module;
    const char* example;  // its parts are the ones the new part lists
    const char* csv;
    const char* steps;    // the dialog's steps before OK: what a person types into the new part
};

// What a person types into a new part of each shipped plug-in before OK.
const NewPartCase kShippedNewParts[] = {
    NewPartCase{"Levelling", "levelling", "Mod00963.so", "grade1.json", "SUIHYO.CSV",
                R"({ "sheet": 9002, "code": "0x0FFF0D0C", "row": 0, "text": "新しい品質評価表" },
                   { "sheet": 9008, "code": "0x0236011C", "row": 0, "text": "100" },
                   { "sheet": 9009, "code": "0x0236010C", "row": 0, "text": "200" },
                   { "sheet": 9009, "code": "0x0236010C", "row": 1, "text": "201" },
                   { "sheet": 9010, "code": "0x0236010C", "row": 0, "text": "300" },
                   { "sheet": 9010, "code": "0x0236010C", "row": 1, "text": "301" },
                   { "sheet": 9010, "code": "0x0236010C", "row": 2, "text": "302" })"},
    NewPartCase{"ControlPoints", "ctrlpoint", "Mod00519.so", "strict-network.json", "KJNHYO.CSV",
                R"({ "sheet": 9002, "code": "0x0FFF0D0C", "row": 0, "text": "新しい品質評価表" },
                   { "sheet": 9002, "code": "0x01C40362", "list": 1 },
                   { "tab": 5 },
                   { "sheet": 9008, "code": "0x0236011C", "row": 0, "text": "10" },
                   { "sheet": 9008, "code": "0x0236012C", "row": 0, "text": "11" })"},
    NewPartCase{"Gnss", "gnss", "Mod04827.so", "control_survey.json", "GPSHYO.CSV",
                R"({ "sheet": 9002, "code": "0x0FFF0D0C", "row": 0, "text": "新しい品質評価表" })"}};

void PrintTo(const NewPartCase& c, std::ostream* os)
{
    *os << c.name;
}

// A run on a copy of the plug-in's example whose edit part is a new one (part 0).
class NewPartRunTest : public HostTest {
protected:
    struct Seed {
        std::filesystem::path file;
        int program = 0;
        int highest = 0;   // the highest address of the example's parts
    };
    Seed WriteNewPartSeed(const NewPartCase& c) const
    {
        const char* dir = std::getenv("TESSARA_SOURCE_DIR");
        QJsonObject seed = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(
                                                       std::string(dir ? dir : ".") + "/examples/" + c.plugin + "/" + c.example)))
                               .object();
        QJsonObject edit = seed.value("edit").toObject();
        Seed made;
        made.program = edit.value("program").toInt();
        edit["part"] = 0;
        seed["edit"] = edit;
        for (const QJsonValue part : seed.value("parts").toArray())
            made.highest = std::max(made.highest, part.toObject().value("address").toInt());
        made.file = WriteFile("new-part.json", QJsonDocument(seed).toJson().toStdString());
        return made;
    }
};

class NewPartTest : public NewPartRunTest, public ::testing::WithParamInterface<NewPartCase> {};

// A new part (the seed's edit part 0) saved with OK is the part parthost goes on with:
// the STORED line names it at the address it was saved at, and the CSV is made from it,
// holding what was typed.
TEST_P(NewPartTest, TheSavedPartIsStoredAndMadeIntoTheCsv)
{
    const NewPartCase& c = GetParam();
    if (!std::filesystem::exists(Plugin(c.module)))
        GTEST_SKIP() << c.module << " is not built";
    // The example's own parts keep their addresses; the new one takes the next free.
    const Seed seed = WriteNewPartSeed(c);
    const std::string script = std::string(R"({ "messages": [6, 1, 1, 1, 1], "chooser": [")") + c.csv +
                               R"("], "dialog": { "steps": [ )" + c.steps + R"(, { "button": 1 } ] } })";
    const std::filesystem::path scriptFile = WriteFile("steps.json", script);
    const std::filesystem::path out = Root() / "out";
    const RunResult run = RunParthost("--seed '" + seed.file.string() + "' --plugin '" + Plugin(c.module) + "' --out '" +
                                      out.string() + "' --edit --csv --script '" + scriptFile.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("unreadable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    const std::string stored = "\nSTORED " + std::to_string(seed.program) + " ";
    const std::size_t at = run.output.find(stored);
    ASSERT_NE(at, std::string::npos) << run.output;
    const long address = std::strtol(run.output.c_str() + at + stored.size(), nullptr, 10);
    EXPECT_GT(address, seed.highest) << "not a new part: " << run.output;
    const std::string csv = ReadFile(out / c.csv);
    const std::optional<tessara::Cp932Bytes> name = tessara::ToCp932("新しい品質評価表");
    ASSERT_TRUE(name.has_value());
    EXPECT_NE(csv.find(name->Bytes()), std::string::npos) << "the CSV is not of the saved part";
}

INSTANTIATE_TEST_SUITE_P(ShippedPlugins, NewPartTest, ::testing::ValuesIn(kShippedNewParts),
                         [](const auto& info) { return std::string(info.param.name); });

// How a person leaves a new part unsaved: Esc, answering はい to throwing its edits away,
// or キャンセル.
enum class Unsaved { Escape, Cancel };

class UnsavedNewPartTest : public NewPartRunTest,
                           public ::testing::WithParamInterface<std::tuple<NewPartCase, Unsaved>> {};

// A new part typed into and then left unsaved is no part: the STORED line says none was
// saved, and no CSV is made (no dialog is opened on a blank part for it). Asked for
// (--csv), the missing CSV fails the run; the edit alone succeeds.
TEST_P(UnsavedNewPartTest, NoPartIsStoredAndNoCsvIsMade)
{
    const auto& [c, how] = GetParam();
    if (!std::filesystem::exists(Plugin(c.module)))
        GTEST_SKIP() << c.module << " is not built";
    const Seed seed = WriteNewPartSeed(c);
    // Every question takes its first answer: はい to throwing the edits away. The chooser
    // would name the CSV, were one made.
    const std::string script = std::string(R"({ "chooser": [")") + c.csv + R"("], "dialog": { "steps": [ )" + c.steps +
                               (how == Unsaved::Escape ? R"(, { "key": "Esc" } ] } })" : R"(, { "button": 2 } ] } })");
    const std::filesystem::path scriptFile = WriteFile("steps.json", script);
    const std::string discard = "保存していない変更があります。\n変更を破棄して閉じてもよろしいですか？";
    const std::string stored = "\nSTORED " + std::to_string(seed.program) + " none: the new part was not saved\n";
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "--edit --csv" : "--edit");
        const std::filesystem::path out = Root() / (csv ? "out-csv" : "out");
        const RunResult run = RunParthost("--seed '" + seed.file.string() + "' --plugin '" + Plugin(c.module) +
                                          "' --out '" + out.string() + "' --edit" + (csv ? " --csv" : "") +
                                          " --script '" + scriptFile.string() + "'");
        EXPECT_EQ(run.exitCode, csv ? 1 : 0) << run.output;
        EXPECT_EQ(run.output.find(discard) != std::string::npos, how == Unsaved::Escape) << run.output;
        EXPECT_EQ(run.output.find("unreadable"), std::string::npos) << run.output;
        const std::size_t at = run.output.find(stored);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no STORED line saying no part was saved:\n" << run.output;
            continue;
        }
        // Nothing of a plug-in runs after the edit: no second dialog, no message about a
        // blank part, no CSV.
        const std::string after = run.output.substr(at + stored.size());
        EXPECT_EQ(after, csv ? "ERROR no CSV: the new part was not saved\n" : "") << run.output;
        EXPECT_FALSE(std::filesystem::exists(out / c.csv));
        EXPECT_FALSE(std::filesystem::exists(out / "data" / "binder" / "temp" / c.csv));
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedPlugins, UnsavedNewPartTest,
                         ::testing::Combine(::testing::ValuesIn(kShippedNewParts),
                                            ::testing::Values(Unsaved::Escape, Unsaved::Cancel)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Unsaved::Escape ? "DiscardedWithEsc" : "Cancelled");
                         });

} // namespace
