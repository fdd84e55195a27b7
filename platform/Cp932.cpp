/*
 * Converts between UTF-8 and CP932 through iconv, and measures, cuts and checks UTF-8 text by what
 * its CP932 form keeps. Each thread opens one descriptor per direction on first use, and Convert
 * resets its state before each conversion. Utf8SequenceLength walks text character by character,
 * and the measuring functions price each character by converting it alone. Cp932FirstUnkept first
 * tries the whole text in one round trip, and scans character by character only when that fails.
 */
#include "platform/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace tessara {
namespace {

// One conversion descriptor per thread and direction: iconv descriptors carry
// state and must not be shared between threads.
class IconvDescriptor {
public:
    IconvDescriptor(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvDescriptor()
    {
        if (Valid()) {
            iconv_close(m_cd);
        }
    }
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    std::optional<std::string> Convert(std::string_view in);

private:
    iconv_t m_cd;
};

std::optional<std::string> IconvDescriptor::Convert(std::string_view in)
{
    if (!Valid()) {
        return std::nullopt;
    }
    // Resets the shift state, which an earlier failed conversion may have left partway through a
    // sequence.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    // The buffer starts at three output bytes per input byte plus 16, so 10 input bytes give 46.
    // When iconv still runs out of room (E2BIG), the loop doubles the buffer and resumes where it
    // stopped.
    std::string out(in.size() * 3 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno != E2BIG) {
            return std::nullopt;    // EILSEQ or EINVAL: not representable or not valid input
        }
        // used is the output already written, and the pointers are recomputed after resize because
        // the buffer may move.
        const std::size_t used = out.size() - dstLeft;
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dstLeft = out.size() - used;
    }
    // The flush call writes any closing shift sequence the target encoding needs.
    if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - dstLeft);
    return out;
}

IconvDescriptor& ToCp932Descriptor()
{
    thread_local IconvDescriptor descriptor("CP932", "UTF-8");
    return descriptor;
}

IconvDescriptor& FromCp932Descriptor()
{
    thread_local IconvDescriptor descriptor("UTF-8", "CP932");
    return descriptor;
}

// Length of the UTF-8 sequence starting at text[pos], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Bytes one UTF-8 character takes in CP932; unrepresentable characters count as two.
std::size_t Cp932CharLength(std::string_view character)
{
    // A one-byte UTF-8 character is ASCII and is priced as one CP932 byte without converting it.
    if (character.size() == 1) {
        return 1;
    }
    const auto converted = ToCp932Descriptor().Convert(character);
    return converted ? converted->size() : 2;
}

} // namespace

Cp932Bytes Cp932Bytes::FromBytes(std::string_view bytes)
{
    return Cp932Bytes(std::string(bytes));
}

Cp932Bytes Cp932Bytes::FromCString(const char* field, std::size_t maxBytes)
{
    // The field ends at its first NUL, or after maxBytes when it has none, so "AB\0C" gives 2
    // bytes.
    const void* nul = std::memchr(field, '\0', maxBytes);
    const std::size_t length = nul ? static_cast<const char*>(nul) - field : maxBytes;
    return Cp932Bytes(std::string(field, length));
}

std::optional<Cp932Bytes> ToCp932(std::string_view utf8)
{
    auto converted = ToCp932Descriptor().Convert(utf8);
    if (!converted) {
        return std::nullopt;
    }
    return Cp932Bytes::FromBytes(*converted);
}

std::optional<std::string> FromCp932(const Cp932Bytes& bytes)
{
    return FromCp932Descriptor().Convert(bytes.Bytes());
}

bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t Cp932CutLength(const Cp932Bytes& bytes, std::size_t maxBytes)
{
    const std::string& text = bytes.Bytes();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const bool lead = IsCp932LeadByte(static_cast<unsigned char>(text[pos]));
        // A lead byte takes the next byte as its trail, whatever that byte is, and a lead at the
        // very end stands alone. With maxBytes 3 and the bytes lead, trail, lead, trail, the
        // second character would end at 4, so the cut is 2.
        const std::size_t next = (lead && pos + 1 < text.size()) ? pos + 2 : pos + 1;
        if (next > maxBytes) {
            break;
        }
        pos = next;
    }
    return pos;
}

std::string CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t pos = 0;
    std::size_t used = 0;
    while (pos < utf8.size()) {
        const std::size_t length = Utf8SequenceLength(utf8, pos);
        if (length == 0) {
            break;
        }
        const std::size_t cost = Cp932CharLength(utf8.substr(pos, length));
        // Stops before the first character that would overflow. With maxBytes 3, "a" followed by
        // two characters that take two bytes each keeps "a" and the first of them.
        if (used + cost > maxBytes) {
            break;
        }
        used += cost;
        pos += length;
    }
    return std::string(utf8.substr(0, pos));
}

std::size_t Cp932Length(std::string_view utf8)
{
    std::size_t pos = 0;
    std::size_t used = 0;
    while (pos < utf8.size()) {
        const std::size_t length = Utf8SequenceLength(utf8, pos);
        if (length == 0) {
            // From the first invalid byte on, each remaining byte counts as one.
            return used + (utf8.size() - pos);
        }
        used += Cp932CharLength(utf8.substr(pos, length));
        pos += length;
    }
    return used;
}

std::optional<std::string> Cp932KeptCharacter(std::string_view character)
{
    const auto bytes = ToCp932Descriptor().Convert(character);
    if (!bytes) {
        return std::nullopt;
    }
    auto back = FromCp932Descriptor().Convert(*bytes);
    // A one-byte result for a longer input means the character came back as ASCII.
    if (!back || (character.size() > 1 && back->size() == 1)) {
        return std::nullopt;
    }
    return back;
}

std::string Cp932KeptText(std::string_view utf8)
{
    // When every character reads back as itself, the text is returned unchanged.
    if (Cp932FirstUnkept(utf8) == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string kept;
    kept.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // An invalid byte advances by one and is copied as it stands.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(utf8, pos), 1);
        const std::string_view character = utf8.substr(pos, length);
        const auto replacement = character.size() > 1 ? Cp932KeptCharacter(character) : std::nullopt;
        kept += replacement ? std::string_view(*replacement) : character;
        pos += length;
    }
    return kept;
}

std::size_t Cp932FirstUnkept(std::string_view utf8)
{
    // One round trip of the whole text settles the common case, and only a failure needs the
    // per-character scan to find where.
    if (const auto bytes = ToCp932(utf8); bytes && FromCp932(*bytes) == utf8) {
        return std::string_view::npos;
    }
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t length = Utf8SequenceLength(utf8, pos);
        if (length == 0) {
            return pos;
        }
        const std::string_view character = utf8.substr(pos, length);
        // A character counts as unkept both when CP932 lacks it and when it reads back as another.
        if (const auto kept = Cp932KeptCharacter(character); !kept || *kept != character) {
            return pos;
        }
        pos += length;
    }
    return std::string_view::npos;
}

std::optional<char32_t> Cp932FirstUnkeptCharacter(std::string_view utf8)
{
    const std::size_t at = Cp932FirstUnkept(utf8);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t length = Utf8SequenceLength(utf8, at);
    if (length == 0) {
        return U'\uFFFD';
    }
    // The table gives the payload bits of the lead byte for sequence lengths 1 to 4, and each
    // continuation byte adds six bits. For E3 80 9C: 0x03, then 0xC0, then 0x301C.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(utf8[at]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    return c;
}

} // namespace tessara
