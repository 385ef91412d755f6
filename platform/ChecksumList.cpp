/*
 * Reads a SHA-256 checksum list into entries relative to the list's folder, and looks files up in
 * it. Each line holds hex digits, a space, then a space or '*', then a path. Parse rejects the
 * whole list at the first unreadable line, or at a path listed again with a different digest. Find
 * resolves a file against the folder and prefers an exact path, falling back to the first entry
 * equal to it ignoring ASCII case. FindChecksumList tries the folder and then its parent.
 */
#include "platform/ChecksumList.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/Format.h"
#include "platform/Paths.h"

namespace vx9kr {
namespace {

// Two hex digits for each digest byte; with a 32-byte digest a line's path starts at column 66.
constexpr std::size_t kHexDigits = 2 * std::tuple_size_v<Sha256Digest>;

std::optional<std::uint8_t> HexValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// The caller passes exactly kHexDigits characters, paired high nibble first, e.g. "a7" gives 0xA7.
// Any non-hex character fails the whole digest.
std::optional<Sha256Digest> DigestFromHex(std::string_view hex) {
    Sha256Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const std::optional<std::uint8_t> high = HexValue(hex[2 * i]);
        const std::optional<std::uint8_t> low = HexValue(hex[2 * i + 1]);
        if (!high || !low)
            return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return digest;
}

// A path as one text, '/' between folders, "." and ".." resolved as far as the text allows.
std::string GenericText(const std::filesystem::path& path) {
    // A path that cannot be converted yields an empty text, which ParseLine treats as an
    // unreadable line.
    try {
        const std::u8string text = path.lexically_normal().generic_u8string();
        return std::string(text.begin(), text.end());
    } catch (...) {
        return {};
    }
}

// The folder itself, absolute and normalised, also when it was named with a trailing separator.
std::filesystem::path AbsoluteFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // If absolute fails, the folder is used as given.
    absolute = (error ? folder : absolute).lexically_normal();
    // A trailing separator leaves an empty filename, e.g. "/data/fw/" has none, so its parent
    // "/data/fw" is taken instead.
    return absolute.has_filename() ? absolute : absolute.parent_path();
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A to Z fold to lower case; every other byte, UTF-8 ones included, must match exactly.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// One line of the list, without its line end; nothing when it is no checksum line.
std::optional<ChecksumEntry> ParseLine(std::string_view line) {
    // A line must hold the digits, the separator space, a mode character and at least one path
    // character.
    if (line.size() < kHexDigits + 3 || line[kHexDigits] != ' ' ||
        (line[kHexDigits + 1] != ' ' && line[kHexDigits + 1] != '*')) {
        return std::nullopt;
    }
    const std::optional<Sha256Digest> digest = DigestFromHex(line.substr(0, kHexDigits));
    // The path is normalised to '/'-separated text so that it compares with the relative texts
    // Find builds.
    const std::string path = GenericText(PathFromText(line.substr(kHexDigits + 2)));
    if (!digest || path.empty())
        return std::nullopt;
    return ChecksumEntry{path, *digest};
}

}  // namespace

Result<ChecksumList> ChecksumList::Parse(std::string_view text, const std::filesystem::path& folder,
                                         std::string_view listName) {
    // A leading UTF-8 byte order mark is skipped.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());

    ChecksumList list;
    list.folder_ = AbsoluteFolder(folder);
    const std::string name(listName);
    // Blank lines are counted too, so the messages point at the file's own line numbers.
    for (std::size_t lineNumber = 1; !text.empty(); ++lineNumber) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline consumes the rest of the text and ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::optional<ChecksumEntry> entry = ParseLine(line);
        if (!entry)
            return Failure{Format("'%s' line %zu unreadable.", name.c_str(), lineNumber)};
        // Two digests for one file leave it open which of them vouches for it.
        if (const ChecksumEntry* listed = list.Find(list.folder_ / PathFromText(entry->path));
            listed && listed->path == entry->path && listed->digest != entry->digest) {
            return Failure{Format("'%s' line %zu lists '%s' again with another digest.",
                                  name.c_str(), lineNumber, entry->path.c_str())};
        }
        entry->line = lineNumber;
        list.entries_.push_back(std::move(*entry));
    }
    return list;
}

Result<ChecksumList> ChecksumList::Read(const std::filesystem::path& file) {
    const std::string name = PathToText(file);
    // Binary mode lets CR bytes reach Parse, which strips them. An empty file gives an empty list,
    // not an error.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        return Failure{Format("'%s' cannot be read.", name.c_str())};
    // Paths in the list are relative to the list file's own folder.
    return Parse(text, file.parent_path(), name);
}

const ChecksumEntry* ChecksumList::Find(const std::filesystem::path& file) const {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // For example, folder_ "/fw" and file "/fw/a/b.bin" give "a/b.bin".
    const std::string relative =
        GenericText((error ? file : absolute).lexically_normal().lexically_relative(folder_));
    const ChecksumEntry* caseVariant = nullptr;
    // An exact match anywhere wins over an earlier case variant, and only the first case variant
    // is kept.
    for (const ChecksumEntry& entry : entries_) {
        if (entry.path == relative)
            return &entry;
        if (!caseVariant && SameIgnoringAsciiCase(entry.path, relative))
            caseVariant = &entry;
    }
    return caseVariant;
}

Result<std::optional<ChecksumList>> FindChecksumList(const std::filesystem::path& folder) {
    const std::filesystem::path own = AbsoluteFolder(folder);
    // The folder's own list wins over its parent's. A list that exists but cannot be read stops
    // the search with its error; the parent is not tried.
    for (const std::filesystem::path& candidate : {own, own.parent_path()}) {
        const std::filesystem::path file = candidate / kChecksumListName;
        std::error_code error;
        // An error while checking whether the file exists counts as no file.
        if (!std::filesystem::exists(file, error))
            continue;
        Result<ChecksumList> list = ChecksumList::Read(file);
        if (!list)
            return Failure{list.Error()};
        return std::optional<ChecksumList>(std::move(*list));
    }
    // When neither place has a list, the result is a success holding no list.
    return std::optional<ChecksumList>();
}

}  // namespace vx9kr
