/*
 * Decides which art format a file holds and maps formats to and from their names. DetectKind
 * weighs three sources: the SAUCE record, the magic bytes found by KindOfHeader and the extension
 * found by KindOfName. A specific SAUCE type settles the matter, a plain text type gives way to a
 * header or to most binary extensions, and without a usable type the header comes before the name.
 * ANSI is the answer when nothing else fits.
 */
#include "viewer/kind.h"

#include <array>
#include <cctype>
#include <cstring>

namespace viewer {
namespace {

struct Named {
    Kind kind;
    std::string_view name;
};
// KindName, KindNamed and KindNames all read this table, so a new Kind needs a row here; without
// one KindName would call it "ansi". The row order is the order KindNames lists.
constexpr std::array<Named, 8> kind_names = {{{Kind::ansi, "ansi"},
                                              {Kind::avatar, "avatar"},
                                              {Kind::pcboard, "pcboard"},
                                              {Kind::bin, "bin"},
                                              {Kind::xbin, "xbin"},
                                              {Kind::adf, "adf"},
                                              {Kind::idf, "idf"},
                                              {Kind::tnd, "tnd"}}};

// SAUCE's file types of character art.
constexpr std::uint8_t sauce_ascii = 0, sauce_ansi = 1, sauce_ansimation = 2, sauce_pcboard = 4,
                       sauce_avatar = 5, sauce_tundra = 8;
constexpr std::uint8_t sauce_xbin = 6;

struct Extension {
    std::string_view ext;
    Kind kind;
};
// Extensions are in lower case because KindOfName lowers the file name before comparing.
constexpr std::array<Extension, 12> extensions = {{{".ans", Kind::ansi},
                                                   {".asc", Kind::ansi},
                                                   {".nfo", Kind::ansi},
                                                   {".diz", Kind::ansi},
                                                   {".txt", Kind::ansi},
                                                   {".avt", Kind::avatar},
                                                   {".pcb", Kind::pcboard},
                                                   {".bin", Kind::bin},
                                                   {".xb", Kind::xbin},
                                                   {".adf", Kind::adf},
                                                   {".idf", Kind::idf},
                                                   {".tnd", Kind::tnd}}};

// The size is tested first, so a file shorter than the magic is never read past its end.
bool Starts(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Only XBIN and Tundra are recognised by content here; ADF and IDF files are told by their
// extension.
std::optional<Kind> KindOfHeader(std::span<const std::uint8_t> bytes) {
    if (Starts(bytes, "XBIN\x1A")) return Kind::xbin;
    if (Starts(bytes, "\x18TUNDRA24")) return Kind::tnd;
    return std::nullopt;
}

std::optional<Kind> KindOfName(const std::string& path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
    // taken as the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The name must be longer than the extension, so a file called just ".ans" has no kind by
    // name.
    for (const Extension& e : extensions)
        if (name.size() > e.ext.size() && name.ends_with(e.ext)) return e.kind;
    return std::nullopt;
}

}  // namespace

std::string_view KindName(Kind kind) {
    for (const Named& n : kind_names)
        if (n.kind == kind) return n.name;
    return "ansi";
}

std::optional<Kind> KindNamed(std::string_view name) {
    for (const Named& n : kind_names)
        if (n.name == name) return n.kind;
    return std::nullopt;
}

std::string KindNames() {
    std::string out;
    for (const Named& n : kind_names) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out;
}

bool IsBinaryKind(Kind kind) {
    return kind == Kind::bin || kind == Kind::xbin || kind == Kind::adf || kind == Kind::idf ||
           kind == Kind::tnd;
}

Kind DetectKind(const std::string& path, const std::optional<Sauce>& sauce,
                std::span<const std::uint8_t> bytes) {
    std::optional<Kind> header = KindOfHeader(bytes), named = KindOfName(path);
    // Raw binary text is taken on SAUCE's word alone, ahead of header and name.
    if (sauce && sauce->data_type == Sauce::binary_text) return Kind::bin;
    if (sauce && sauce->data_type == sauce_xbin) return Kind::xbin;
    if (sauce && sauce->data_type == Sauce::character) {
        // A file type not listed here leaves the switch and is judged by header and name below, as
        // if there were no SAUCE.
        switch (sauce->file_type) {
            case sauce_pcboard:
                return Kind::pcboard;
            case sauce_avatar:
                return Kind::avatar;
            case sauce_tundra:
                return Kind::tnd;
            case sauce_ascii:
            case sauce_ansi:
            case sauce_ansimation:
                // SAUCE has no types for ArtWorx and iCE Draw, and their editors (and
                // converters of every format) write plain ANSi: the file's own header or a
                // binary format's name says more.
                if (header) return *header;
                // "x.idf" marked as ANSI becomes idf, but "x.bin" or "x.pcb" with the same mark
                // stays ansi: bin is excluded, and text kinds do not override SAUCE.
                if (named && IsBinaryKind(*named) && *named != Kind::bin) return *named;
                return Kind::ansi;
        }
    }
    if (header) return *header;
    return named.value_or(Kind::ansi);
}

}  // namespace viewer
