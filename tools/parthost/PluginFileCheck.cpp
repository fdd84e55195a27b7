#include "PluginFileCheck.h"

#include "hostfw/CVSvyPartPrg.h"
#include "platform/Files.h"
#include "platform/UniqueFd.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// The ELF class of this program, and so of every plug-in it can load.
constexpr bool k64Bit = sizeof(void*) == 8;
using Ehdr = std::conditional_t<k64Bit, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64Bit, Elf64_Phdr, Elf32_Phdr>;
using Shdr = std::conditional_t<k64Bit, Elf64_Shdr, Elf32_Shdr>;
using Dyn = std::conditional_t<k64Bit, Elf64_Dyn, Elf32_Dyn>;
using Sym = std::conditional_t<k64Bit, Elf64_Sym, Elf32_Sym>;
using Addr = std::conditional_t<k64Bit, Elf64_Addr, Elf32_Addr>;
constexpr unsigned char kClass = k64Bit ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
constexpr unsigned kMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__i386__)
    EM_386;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__loongarch__) && defined(EM_LOONGARCH)
    EM_LOONGARCH;
#else
#error "the plug-in check does not know this machine's ELF machine number"
#endif

std::string ClassName(unsigned char elfClass)
{
    return elfClass == ELFCLASS64 ? "64-bit" : elfClass == ELFCLASS32 ? "32-bit" : std::string();
}

std::string ByteOrderName(unsigned char order)
{
    return order == ELFDATA2LSB ? "little-endian" : order == ELFDATA2MSB ? "big-endian" : std::string();
}

// "a 32-bit ELF file", or "an ELF file of unknown class 7" for a value of no meaning.
std::string FileOf(const std::string& kind, const char* field, unsigned char value)
{
    return kind.empty() ? std::string("an ELF file of unknown ") + field + " " + std::to_string(value)
                        : "a " + kind + " ELF file";
}

std::string MachineName(unsigned machine)
{
    switch (machine) {
    case EM_X86_64: return "x86-64";
    case EM_386: return "x86";
    case EM_AARCH64: return "AArch64";
    case EM_ARM: return "ARM";
    case EM_RISCV: return "RISC-V";
    case EM_PPC64: return "PowerPC 64";
    case EM_S390: return "S/390";
    default: return "machine " + std::to_string(machine);
    }
}

std::string TypeName(unsigned type)
{
    switch (type) {
    case ET_REL: return "a relocatable object";
    case ET_EXEC: return "an executable";
    case ET_CORE: return "a core dump";
    default: return "ELF type " + std::to_string(type);
    }
}

std::string SegmentName(std::uint32_t type)
{
    switch (type) {
    case PT_LOAD: return "LOAD";
    case PT_DYNAMIC: return "DYNAMIC";
    case PT_INTERP: return "INTERP";
    case PT_NOTE: return "NOTE";
    case PT_PHDR: return "PHDR";
    case PT_TLS: return "TLS";
    case PT_GNU_EH_FRAME: return "GNU_EH_FRAME";
    case PT_GNU_STACK: return "GNU_STACK";
    case PT_GNU_RELRO: return "GNU_RELRO";
    default: return "type " + std::to_string(type);
    }
}

std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// size bytes from offset lie within a file of fileSize bytes (no overflow on the way).
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return size == 0 || (offset <= fileSize && size <= fileSize - offset);
}

// "bytes 64-1023 of 5000": a range that does not fit the file, for the message.
std::string Range(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return "bytes " + std::to_string(offset) + "-" + std::to_string(offset + size - 1) + ", but the file has only " +
           std::to_string(fileSize);
}

// Reads size bytes at offset into out; false on a short read.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size)
{
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

template <class Entry>
bool ReadTable(int fd, std::uint64_t offset, std::size_t count, std::vector<Entry>& out)
{
    out.resize(count);
    return count == 0 || ReadAt(fd, offset, out.data(), count * sizeof(Entry));
}

// What is wrong with the ELF header itself; empty when it names this machine's kind of
// shared object.
std::string HeaderProblem(const Ehdr& header)
{
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (header.e_ident[EI_CLASS] != kClass)
        return FileOf(ClassName(header.e_ident[EI_CLASS]), "class", header.e_ident[EI_CLASS]) +
               "; this machine loads " + ClassName(kClass) + " ones";
    if (header.e_ident[EI_DATA] != kByteOrder)
        return FileOf(ByteOrderName(header.e_ident[EI_DATA]), "byte order", header.e_ident[EI_DATA]) +
               "; this machine is " + ByteOrderName(kByteOrder);
    if (header.e_ident[EI_VERSION] != EV_CURRENT)
        return "ELF identification version " + std::to_string(header.e_ident[EI_VERSION]) + ", not " +
               std::to_string(EV_CURRENT);
    if (header.e_version != EV_CURRENT)
        return "ELF version " + std::to_string(header.e_version) + ", not " + std::to_string(EV_CURRENT);
    if (header.e_machine != kMachine)
        return "an ELF file for " + MachineName(header.e_machine) + "; this machine is " + MachineName(kMachine);
    if (header.e_type != ET_DYN)
        return "not a shared object but " + TypeName(header.e_type);
    if (header.e_ehsize < sizeof(Ehdr))
        return "its ELF header size " + std::to_string(header.e_ehsize) + " is below " + std::to_string(sizeof(Ehdr));
    if (header.e_phnum != 0 && header.e_phentsize != sizeof(Phdr))
        return "its program header size " + std::to_string(header.e_phentsize) + " is not " +
               std::to_string(sizeof(Phdr));
    if ((header.e_shnum != 0 || header.e_shoff != 0) && header.e_shentsize != sizeof(Shdr))
        return "its section header size " + std::to_string(header.e_shentsize) + " is not " +
               std::to_string(sizeof(Shdr));
    return {};
}

// The dynamic table lies in memory the loader maps: it reads the table before anything
// else of the plug-in, at whatever address the DYNAMIC segment names.
std::string DynamicProblem(const std::vector<Phdr>& segments)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Phdr& dynamic = segments[i];
        if (dynamic.p_type != PT_DYNAMIC)
            continue;
        bool mapped = false;
        for (const Phdr& load : segments) {
            mapped = mapped || (load.p_type == PT_LOAD && dynamic.p_vaddr >= load.p_vaddr &&
                                dynamic.p_memsz <= load.p_memsz &&
                                dynamic.p_vaddr - load.p_vaddr <= load.p_memsz - dynamic.p_memsz);
        }
        if (!mapped)
            return "segment " + std::to_string(i) + " (DYNAMIC) lies outside every LOAD segment (at address " +
                   Hex(dynamic.p_vaddr) + ")";
    }
    return {};
}

// The program headers, and every segment's bytes, within the file (read into segments).
// Section header 0 holds the true count when it does not fit the ELF header's field.
std::string SegmentsProblem(int fd, const Ehdr& header, const std::vector<Shdr>& sections, std::uint64_t fileSize,
                            std::vector<Phdr>& segments)
{
    std::uint64_t count = header.e_phnum;
    if (count == PN_XNUM && !sections.empty())
        count = sections[0].sh_info;
    if (count == 0)
        return "it has no program headers";
    const std::uint64_t bytes = count * sizeof(Phdr);
    if (count > fileSize / sizeof(Phdr) || !Within(header.e_phoff, bytes, fileSize))
        return "its program headers reach past the end (" + Range(header.e_phoff, bytes, fileSize) + ")";
    if (!ReadTable(fd, header.e_phoff, static_cast<std::size_t>(count), segments))
        return "its program headers cannot be read";
    bool loadable = false;
    std::uint64_t loadedUpTo = 0;   // the end address of the LOAD segments so far
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Phdr& segment = segments[i];
        if (!Within(segment.p_offset, segment.p_filesz, fileSize))
            return "segment " + std::to_string(i) + " (" + SegmentName(segment.p_type) + ") reaches past the end (" +
                   Range(segment.p_offset, segment.p_filesz, fileSize) + ")";
        // The loader maps p_filesz bytes of the file and zero-fills the rest up to
        // p_memsz: more file than memory overruns the segment's mapping.
        if (segment.p_type != PT_LOAD)
            continue;
        if (segment.p_filesz > segment.p_memsz)
            return "segment " + std::to_string(i) + " (LOAD) holds " + std::to_string(segment.p_filesz) +
                   " bytes of the file but only " + std::to_string(segment.p_memsz) + " in memory";
        // The loader reserves one span from the first LOAD segment to the last and maps
        // each into it: they come in ascending, disjoint address ranges.
        if (loadable && segment.p_vaddr < loadedUpTo)
            return "segment " + std::to_string(i) + " (LOAD) at address " + Hex(segment.p_vaddr) +
                   " lies below the end of the LOAD segment before it (" + Hex(loadedUpTo) + ")";
        if (segment.p_memsz > UINT64_MAX - segment.p_vaddr)
            return "segment " + std::to_string(i) + " (LOAD) reaches past the end of the address space";
        loadable = true;
        loadedUpTo = segment.p_vaddr + segment.p_memsz;
    }
    if (!loadable)
        return "it has no loadable segment";
    return DynamicProblem(segments);
}

// Reads the section headers when they lie within the file; section header 0 holds the
// true count when it does not fit the ELF header's field.
std::string ReadSections(int fd, const Ehdr& header, std::uint64_t fileSize, std::vector<Shdr>& sections)
{
    if (header.e_shoff == 0)
        return {};
    if (!Within(header.e_shoff, sizeof(Shdr), fileSize))
        return "its section headers reach past the end (" + Range(header.e_shoff, sizeof(Shdr), fileSize) + ")";
    Shdr first{};
    if (!ReadAt(fd, header.e_shoff, &first, sizeof first))
        return "its section headers cannot be read";
    const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    const std::uint64_t bytes = count * sizeof(Shdr);
    if (count > fileSize / sizeof(Shdr) || !Within(header.e_shoff, bytes, fileSize))
        return "its section headers reach past the end (" + Range(header.e_shoff, bytes, fileSize) + ")";
    if (!ReadTable(fd, header.e_shoff, static_cast<std::size_t>(count), sections))
        return "its section headers cannot be read";
    return {};
}

std::string SectionsProblem(const std::vector<Shdr>& sections, std::uint64_t fileSize)
{
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const Shdr& section = sections[i];
        if (section.sh_type == SHT_NOBITS || section.sh_type == SHT_NULL)
            continue;
        if (!Within(section.sh_offset, section.sh_size, fileSize))
            return "section " + std::to_string(i) + " reaches past the end (" +
                   Range(section.sh_offset, section.sh_size, fileSize) + ")";
    }
    return {};
}


// The plug-in as the loader lays it out from its LOAD segments, read by address. The
// loader takes the tables below from memory at the addresses the dynamic table names;
// a sound file holds them in a segment's bytes from the file.
class Image {
public:
    Image(int fd, const std::vector<Phdr>& segments) : m_fd(fd)
    {
        for (const Phdr& segment : segments) {
            if (segment.p_type == PT_LOAD)
                m_loads.push_back(segment);
        }
    }

    // size bytes from address lie in the memory of one LOAD segment.
    bool Loaded(std::uint64_t address, std::uint64_t size) const
    {
        for (const Phdr& load : m_loads) {
            if (Spans(address, size, load.p_vaddr, load.p_memsz))
                return true;
        }
        return false;
    }

    // size bytes from address lie in what an executable LOAD segment maps of the file.
    bool InCode(std::uint64_t address, std::uint64_t size) const
    {
        for (const Phdr& load : m_loads) {
            if ((load.p_flags & PF_X) != 0 && Spans(address, size, load.p_vaddr, load.p_filesz))
                return true;
        }
        return false;
    }

    // Reads size bytes from address; false unless they lie in what one LOAD segment maps
    // of the file.
    bool Read(std::uint64_t address, void* out, std::uint64_t size) const
    {
        for (const Phdr& load : m_loads) {
            if (Spans(address, size, load.p_vaddr, load.p_filesz))
                return ReadAt(m_fd, load.p_offset + (address - load.p_vaddr), out, static_cast<std::size_t>(size));
        }
        return false;
    }

    // Reads count entries from address (count limited by the file: a segment never maps
    // more bytes of it than it has).
    template <class Entry>
    bool ReadTable(std::uint64_t address, std::uint64_t count, std::vector<Entry>& out) const
    {
        if (count > UINT64_MAX / sizeof(Entry) || !Readable(address, count * sizeof(Entry)))
            return false;
        out.resize(static_cast<std::size_t>(count));
        return count == 0 || Read(address, out.data(), count * sizeof(Entry));
    }

private:
    static bool Spans(std::uint64_t address, std::uint64_t size, std::uint64_t start, std::uint64_t length)
    {
        return address >= start && size <= length && address - start <= length - size;
    }

    bool Readable(std::uint64_t address, std::uint64_t size) const
    {
        for (const Phdr& load : m_loads) {
            if (Spans(address, size, load.p_vaddr, load.p_filesz))
                return true;
        }
        return false;
    }

    int m_fd;
    std::vector<Phdr> m_loads;
};

// "DT_NEEDED" for the dynamic tags the check looks at.
std::string TagName(std::int64_t tag)
{
    switch (tag) {
    case DT_NEEDED: return "DT_NEEDED";
    case DT_SONAME: return "DT_SONAME";
    case DT_RPATH: return "DT_RPATH";
    case DT_RUNPATH: return "DT_RUNPATH";
    case DT_STRTAB: return "DT_STRTAB";
    case DT_STRSZ: return "DT_STRSZ";
    case DT_SYMTAB: return "DT_SYMTAB";
    case DT_HASH: return "DT_HASH";
    case DT_GNU_HASH: return "DT_GNU_HASH";
    case DT_INIT: return "DT_INIT";
    case DT_FINI: return "DT_FINI";
    case DT_INIT_ARRAY: return "DT_INIT_ARRAY";
    case DT_INIT_ARRAYSZ: return "DT_INIT_ARRAYSZ";
    case DT_FINI_ARRAY: return "DT_FINI_ARRAY";
    case DT_FINI_ARRAYSZ: return "DT_FINI_ARRAYSZ";
    case DT_PREINIT_ARRAY: return "DT_PREINIT_ARRAY";
    case DT_PREINIT_ARRAYSZ: return "DT_PREINIT_ARRAYSZ";
    default: return "tag " + std::to_string(tag);
    }
}

// The dynamic table's entries up to its DT_NULL, by their position in it.
struct DynamicTable {
    std::vector<Dyn> entries;

    // The position of the first entry of a tag; -1 when there is none.
    std::ptrdiff_t Find(std::int64_t tag) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].d_tag == tag)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    std::uint64_t Value(std::ptrdiff_t at) const { return entries[static_cast<std::size_t>(at)].d_un.d_val; }

    // "its dynamic entry 12 (DT_INIT_ARRAY 0x54d08)", "(DT_INIT_ARRAYSZ 16)": the entry
    // named in a refusal, an address in hex and a size in bytes.
    std::string Entry(std::ptrdiff_t at) const
    {
        const auto tag = entries[static_cast<std::size_t>(at)].d_tag;
        const bool size = tag == DT_STRSZ || tag == DT_INIT_ARRAYSZ || tag == DT_FINI_ARRAYSZ ||
                          tag == DT_PREINIT_ARRAYSZ;
        return "its dynamic entry " + std::to_string(at) + " (" + TagName(tag) + " " +
               (size ? std::to_string(Value(at)) : Hex(Value(at))) + ")";
    }
};

std::string ReadDynamicTable(const Image& image, const std::vector<Phdr>& segments, DynamicTable& table)
{
    for (const Phdr& dynamic : segments) {
        if (dynamic.p_type != PT_DYNAMIC)
            continue;
        // The loader reads entries from the segment's address until DT_NULL.
        std::vector<Dyn> entries;
        if (!image.ReadTable(dynamic.p_vaddr, dynamic.p_memsz / sizeof(Dyn), entries))
            return "its dynamic table (at address " + Hex(dynamic.p_vaddr) + ") lies outside the file's bytes";
        for (const Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL)
                return {};
            table.entries.push_back(entry);
        }
        return "its dynamic table (at address " + Hex(dynamic.p_vaddr) + ") has no end (DT_NULL)";
    }
    return {};
}

// The dynamic string table's bytes, where the loader finds the names of needed
// libraries, search paths and symbols.
struct StringTable {
    std::uint64_t size = 0;
    std::string bytes;

    // What is wrong with a name's offset into the table; empty when it ends within it.
    std::string OffsetProblem(std::uint64_t offset) const
    {
        if (offset >= size)
            return "names string offset " + std::to_string(offset) + ", past the end of its string table (DT_STRSZ " +
                   std::to_string(size) + ")";
        if (std::memchr(bytes.data() + offset, '\0', bytes.size() - offset) == nullptr)
            return "names a string at offset " + std::to_string(offset) +
                   " that runs past the end of its string table (DT_STRSZ " + std::to_string(size) + ")";
        return {};
    }

    // The name at offset (cut at the table's end).
    std::string_view At(std::uint64_t offset) const
    {
        if (offset >= bytes.size())
            return {};
        const char* start = bytes.data() + offset;
        return {start, strnlen(start, bytes.size() - static_cast<std::size_t>(offset))};
    }
};

std::string ReadStrings(const Image& image, const DynamicTable& dynamic, StringTable& strings)
{
    const std::ptrdiff_t table = dynamic.Find(DT_STRTAB);
    const std::ptrdiff_t size = dynamic.Find(DT_STRSZ);
    if (table < 0 || size < 0)
        return std::string("its dynamic table lacks ") + (table < 0 ? "DT_STRTAB" : "DT_STRSZ");
    strings.size = dynamic.Value(size);
    std::vector<char> bytes;
    if (!image.ReadTable(dynamic.Value(table), strings.size, bytes))
        return dynamic.Entry(table) + " with DT_STRSZ " + std::to_string(strings.size) +
               " places its string table outside the file's bytes of every LOAD segment";
    strings.bytes.assign(bytes.begin(), bytes.end());
    return {};
}

// Each name the loader reads from the string table ends within it: an offset past its
// end hands the loader whatever bytes lie there as a library name or a search path.
std::string NamesProblem(const DynamicTable& dynamic, const StringTable& strings)
{
    for (std::size_t i = 0; i < dynamic.entries.size(); ++i) {
        const auto tag = dynamic.entries[i].d_tag;
        if (tag != DT_NEEDED && tag != DT_SONAME && tag != DT_RPATH && tag != DT_RUNPATH)
            continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (const std::string problem = strings.OffsetProblem(dynamic.Value(at)); !problem.empty())
            return "its dynamic entry " + std::to_string(i) + " (" + TagName(tag) + ") " + problem;
    }
    return {};
}

// The section of a type, where the file's section headers hold exactly one; 0 else.
std::size_t OnlySectionOfType(const std::vector<Shdr>& sections, std::uint32_t type)
{
    std::size_t found = 0;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        if (sections[i].sh_type == type) {
            if (found != 0)
                return 0;
            found = i;
        }
    }
    return found;
}

// DT_INIT_ARRAY and the like: an array of function addresses the loader calls one by
// one, its size in bytes in the entry with sizeTag. The linker puts the array in a
// section of its own type (sectionType): where the section headers show it, the entries
// name that section's address and size.
std::string ArrayProblem(const Image& image, const std::vector<Shdr>& sections, const DynamicTable& dynamic,
                         std::int64_t arrayTag, std::int64_t sizeTag, std::uint32_t sectionType)
{
    const std::ptrdiff_t array = dynamic.Find(arrayTag);
    const std::ptrdiff_t size = dynamic.Find(sizeTag);
    if (array < 0 && size < 0)
        return {};
    if (size < 0)
        return dynamic.Entry(array) + " comes without " + TagName(sizeTag);
    if (dynamic.Value(size) % sizeof(Addr) != 0)
        return dynamic.Entry(size) + " is not a whole number of " + std::to_string(sizeof(Addr)) + "-byte addresses";
    if (array < 0)
        return dynamic.Entry(size) + " comes without " + TagName(arrayTag);
    if (dynamic.Value(array) % alignof(Addr) != 0)
        return dynamic.Entry(array) + " is not aligned to " + std::to_string(alignof(Addr)) + " bytes";
    if (!image.Loaded(dynamic.Value(array), dynamic.Value(size)))
        return dynamic.Entry(array) + " with " + TagName(sizeTag) + " " + std::to_string(dynamic.Value(size)) +
               " lies outside every LOAD segment";
    if (const std::size_t at = OnlySectionOfType(sections, sectionType); at != 0) {
        const Shdr& section = sections[at];
        const std::string its = "section " + std::to_string(at) + " at " + Hex(section.sh_addr) + ", " +
                                std::to_string(section.sh_size) + " bytes";
        if (section.sh_addr != dynamic.Value(array))
            return dynamic.Entry(array) + " is not the address of its array (" + its + ")";
        if (section.sh_size != dynamic.Value(size))
            return dynamic.Entry(size) + " is not the size of its array (" + its + ")";
    }
    return {};
}

// DT_INIT and DT_FINI: one function the loader calls, in the plug-in's code.
std::string FunctionProblem(const Image& image, const DynamicTable& dynamic, std::int64_t tag)
{
    const std::ptrdiff_t at = dynamic.Find(tag);
    if (at >= 0 && !image.InCode(dynamic.Value(at), 1))
        return dynamic.Entry(at) + " lies outside the code of every executable LOAD segment";
    return {};
}

// How many symbols the symbol table holds, by the hash table the loader looks names up
// in (DT_GNU_HASH before DT_HASH); 0 with no hash table, where the loader finds no name.
std::string SymbolCount(const Image& image, const DynamicTable& dynamic, std::uint64_t& count)
{
    count = 0;
    if (const std::ptrdiff_t at = dynamic.Find(DT_GNU_HASH); at >= 0) {
        const std::string broken = dynamic.Entry(at) + ": its hash table reaches outside the file's bytes";
        // nbuckets, symoffset, bloom size, bloom shift; the bloom words; the buckets;
        // then one chain word for each symbol from symoffset on, the last of a chain odd.
        std::vector<Elf32_Word> head;
        if (!image.ReadTable(dynamic.Value(at), 4, head))
            return broken;
        const std::uint64_t buckets = dynamic.Value(at) + 16 + std::uint64_t{head[2]} * sizeof(Addr);
        std::vector<Elf32_Word> bucket;
        if (!image.ReadTable(buckets, head[0], bucket))
            return broken;
        const std::uint64_t chains = buckets + std::uint64_t{head[0]} * sizeof(Elf32_Word);
        Elf32_Word last = 0;
        for (const Elf32_Word first : bucket)
            last = std::max(last, first);
        count = head[1];
        if (last == 0)
            return {};
        if (last < head[1])
            return dynamic.Entry(at) + ": a hash bucket names symbol " + std::to_string(last) +
                   ", below the first hashed one (" + std::to_string(head[1]) + ")";
        for (std::uint64_t symbol = last;; ++symbol) {
            Elf32_Word chain = 0;
            if (!image.Read(chains + (symbol - head[1]) * sizeof(Elf32_Word), &chain, sizeof chain))
                return broken;
            if ((chain & 1U) != 0) {
                count = symbol + 1;
                return {};
            }
        }
    }
    if (const std::ptrdiff_t at = dynamic.Find(DT_HASH); at >= 0) {
        // nbucket, nchain: one chain entry for each symbol.
        std::vector<Elf32_Word> head;
        if (!image.ReadTable(dynamic.Value(at), 2, head) ||
            !image.ReadTable(dynamic.Value(at), 2 + std::uint64_t{head[0]} + head[1], head))
            return dynamic.Entry(at) + ": its hash table reaches outside the file's bytes";
        count = head[1];
    }
    return {};
}

// The symbols the loader may look up, each named within the string table, and the four
// entry points among them in the plug-in's code: the host calls them as soon as it has
// them.
std::string SymbolsProblem(const Image& image, const DynamicTable& dynamic, const StringTable& strings)
{
    std::uint64_t count = 0;
    if (std::string problem = SymbolCount(image, dynamic, count); !problem.empty() || count == 0)
        return problem;
    const std::ptrdiff_t table = dynamic.Find(DT_SYMTAB);
    if (table < 0)
        return "its dynamic table lacks DT_SYMTAB";
    std::vector<Sym> symbols;
    if (!image.ReadTable(dynamic.Value(table), count, symbols))
        return dynamic.Entry(table) + ": its " + std::to_string(count) +
               " symbols reach outside the file's bytes of every LOAD segment";
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const Sym& symbol = symbols[i];
        if (const std::string problem = strings.OffsetProblem(symbol.st_name); !problem.empty())
            return "its symbol " + std::to_string(i) + " " + problem;
        const std::string_view name = strings.At(symbol.st_name);
        const bool entryPoint = name == kExportCreatePartPrg || name == kExportWindowEdit ||
                                name == kExportHelpContext || name == kExportHelpNum;
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);   // the same bits in both classes
        if (!entryPoint || symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL)
            continue;
        if (!image.InCode(symbol.st_value, 1))
            return "its export " + std::string(name) + " (symbol " + std::to_string(i) + ") lies at " +
                   Hex(symbol.st_value) + ", outside the code of every executable LOAD segment";
    }
    return {};
}

// What the loader reads through the dynamic table before the plug-in's first line runs,
// and what the host calls first: names, the constructor and destructor tables, the
// entry points. A value pointing elsewhere makes the loader read or call whatever lies
// there, differently from run to run.
std::string DynamicEntriesProblem(int fd, const std::vector<Phdr>& segments, const std::vector<Shdr>& sections)
{
    const Image image(fd, segments);
    DynamicTable dynamic;
    if (std::string problem = ReadDynamicTable(image, segments, dynamic); !problem.empty())
        return problem;
    if (dynamic.entries.empty())
        return "it has no dynamic table";
    StringTable strings;
    if (std::string problem = ReadStrings(image, dynamic, strings); !problem.empty())
        return problem;
    if (std::string problem = NamesProblem(dynamic, strings); !problem.empty())
        return problem;
    struct Array {
        std::int64_t tag;
        std::int64_t sizeTag;
        std::uint32_t sectionType;
    };
    for (const Array& array : {Array{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, SHT_PREINIT_ARRAY},
                               Array{DT_INIT_ARRAY, DT_INIT_ARRAYSZ, SHT_INIT_ARRAY},
                               Array{DT_FINI_ARRAY, DT_FINI_ARRAYSZ, SHT_FINI_ARRAY}}) {
        if (std::string problem = ArrayProblem(image, sections, dynamic, array.tag, array.sizeTag, array.sectionType);
            !problem.empty())
            return problem;
    }
    for (const std::int64_t function : {DT_INIT, DT_FINI}) {
        if (std::string problem = FunctionProblem(image, dynamic, function); !problem.empty())
            return problem;
    }
    return SymbolsProblem(image, dynamic, strings);
}

} // namespace

std::string PluginFileCheck::Problem(const std::string& path)
{
    std::uint64_t fileSize = 0;
    std::string error;
    const tessara::UniqueFd file(tessara::OpenRegularFile(path, &fileSize, &error));
    if (!file.Valid())
        return "cannot open it: " + error;
    Ehdr header{};
    if (fileSize < sizeof header) {
        if (fileSize < SELFMAG || !ReadAt(file.Get(), 0, &header, static_cast<std::size_t>(fileSize)) ||
            std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
            return "not an ELF file";
        return "only " + std::to_string(fileSize) + " bytes, shorter than an ELF header (" +
               std::to_string(sizeof header) + ")";
    }
    if (!ReadAt(file.Get(), 0, &header, sizeof header))
        return "its ELF header cannot be read";
    std::string problem = HeaderProblem(header);
    // The segments first: a file cut short says so by the first segment it cuts.
    std::vector<Shdr> sections;
    if (problem.empty() && header.e_phnum == PN_XNUM)
        problem = ReadSections(file.Get(), header, fileSize, sections);
    std::vector<Phdr> segments;
    if (problem.empty())
        problem = SegmentsProblem(file.Get(), header, sections, fileSize, segments);
    if (problem.empty() && sections.empty())
        problem = ReadSections(file.Get(), header, fileSize, sections);
    if (problem.empty())
        problem = SectionsProblem(sections, fileSize);
    return problem.empty() ? DynamicEntriesProblem(file.Get(), segments, sections) : problem;
}
