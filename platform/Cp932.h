#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessara {

// Bytes in the CP932 (Shift_JIS, Windows) encoding, kept apart from UTF-8 text so a
// missed conversion at a file, archive or pipe boundary does not compile. Only the
// conversions below and readers of stored bytes (FromBytes, FromCString) make one.
class Cp932Bytes {
public:
    Cp932Bytes() = default;

    // Bytes read from a file, archive or pipe record, taken as they stand.
    static Cp932Bytes FromBytes(std::string_view bytes);
    // A NUL-terminated field of at most maxBytes bytes (fixed-size record fields).
    static Cp932Bytes FromCString(const char* field, std::size_t maxBytes);

    const std::string& Bytes() const { return m_bytes; }
    const char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    bool operator==(const Cp932Bytes&) const = default;

private:
    explicit Cp932Bytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::string m_bytes;
};

// UTF-8 to CP932; nullopt when the text is not valid UTF-8 or holds a character
// CP932 cannot represent.
std::optional<Cp932Bytes> ToCp932(std::string_view utf8);

// CP932 to UTF-8; nullopt when the bytes are not valid CP932.
std::optional<std::string> FromCp932(const Cp932Bytes& bytes);

// True for a byte that starts a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
// Trail bytes overlap this range, so a byte's role is only known by scanning from
// the start of the string.
bool IsCp932LeadByte(unsigned char byte);

// The longest prefix length, at most maxBytes, that ends on a character boundary.
// A lead byte with no trail byte at the very end counts as one (broken) character.
std::size_t Cp932CutLength(const Cp932Bytes& bytes, std::size_t maxBytes);

// The longest whole-character prefix of utf8 whose CP932 form fits in maxBytes.
// A character CP932 cannot represent is measured as two bytes; invalid UTF-8 ends
// the prefix.
std::string CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes);

// Number of bytes the CP932 form of utf8 takes, measured as CutToCp932Bytes does.
std::size_t Cp932Length(std::string_view utf8);

// The character (UTF-8) that the CP932 form of one UTF-8 character reads back as:
// the character itself, or the one CP932 keeps in its place (U+301C 〜 as U+FF5E ～,
// U+2212 − as U+FF0D －). Nullopt when CP932 has no code for it, and when a
// character beyond ASCII would read back as an ASCII one (U+00A5 ¥ as "\", U+203E ‾
// as "~"): that is another character to a reader, not the same one drawn otherwise.
std::optional<std::string> Cp932KeptCharacter(std::string_view character);

// utf8 with every character that CP932 keeps as another replaced by the one it
// reads back as; characters CP932 cannot keep, and bytes that are no UTF-8, stay.
std::string Cp932KeptText(std::string_view utf8);

// The byte offset of the first character of utf8 whose CP932 form does not read
// back as itself (or of the first byte that is no UTF-8); npos when every
// character reads back as itself.
std::size_t Cp932FirstUnkept(std::string_view utf8);

// The character at Cp932FirstUnkept, decoded from the text itself (a U+FEFF there is
// that character, not a byte order mark to skip); U+FFFD for bytes that are no
// UTF-8; none when every character reads back as itself.
std::optional<char32_t> Cp932FirstUnkeptCharacter(std::string_view utf8);

} // namespace tessara
