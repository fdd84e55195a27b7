#include "PluginFileCheck.h"

#include "platform/Files.h"
#include "platform/UniqueFd.h"

#include <elf.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The ELF class of this program, and so of every plug-in it can load.
constexpr bool k64Bit = sizeof(void*) == 8;
using Ehdr = std::conditional_t<k64Bit, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64Bit, Elf64_Phdr, Elf32_Phdr>;
using Shdr = std::conditional_t<k64Bit, Elf64_Shdr, Elf32_Shdr>;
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

// The program headers, and every segment's bytes, within the file. Section header 0
// holds the true count when it does not fit the ELF header's field.
std::string SegmentsProblem(int fd, const Ehdr& header, const std::vector<Shdr>& sections, std::uint64_t fileSize)
{
    std::uint64_t count = header.e_phnum;
    if (count == PN_XNUM && !sections.empty())
        count = sections[0].sh_info;
    if (count == 0)
        return "it has no program headers";
    const std::uint64_t bytes = count * sizeof(Phdr);
    if (count > fileSize / sizeof(Phdr) || !Within(header.e_phoff, bytes, fileSize))
        return "its program headers reach past the end (" + Range(header.e_phoff, bytes, fileSize) + ")";
    std::vector<Phdr> segments;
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
    if (problem.empty())
        problem = SegmentsProblem(file.Get(), header, sections, fileSize);
    if (problem.empty() && sections.empty())
        problem = ReadSections(file.Get(), header, fileSize, sections);
    return problem.empty() ? SectionsProblem(sections, fileSize) : problem;
}
