#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/Sha256.h"

namespace vx9kr {

// The file that vouches for the firmware in its folder and the folders below: what sha256sum
// writes, so that whoever puts new firmware into a kit makes it with that tool alone.
inline constexpr std::string_view kChecksumListName = "SHA256SUMS";

struct ChecksumEntry {
    // As listed, with '/' between folders, relative to the list's folder.
    std::string path;
    Sha256Digest digest{};
    // Counted from 1, as an editor counts them.
    std::size_t line = 0;
};

// A SHA256SUMS file read whole. Each line is 64 hexadecimal digits (either case), a blank, a blank
// or '*' (sha256sum's binary mark), and a path; '\\' and '/' both separate folders, since a list
// made on Windows has the one and a list made elsewhere the other. A line may end with CR LF, the
// last one without either; empty lines are passed over. Any other line spoils the whole list: a
// list partly understood vouches for nothing.
class ChecksumList {
  public:
    // `folder` is the folder the listed paths are relative to.
    static Result<ChecksumList> Parse(std::string_view text, const std::filesystem::path& folder,
                                      std::string_view listName);
    static Result<ChecksumList> Read(const std::filesystem::path& file);

    // The list's folder, absolute and normalised.
    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<ChecksumEntry>& Entries() const { return entries_; }

    // The entry for `file` (a path below the list's folder): the one whose path is the same,
    // else the first that differs from it only in the case of ASCII letters, as an operator on
    // Windows may have typed it. Nothing when the list does not name the file.
    const ChecksumEntry* Find(const std::filesystem::path& file) const;

  private:
    std::filesystem::path folder_;
    std::vector<ChecksumEntry> entries_;
};

// The list that covers the firmware in `folder`: the folder's own SHA256SUMS, else the one in the
// folder above it. Nothing when neither has one, so that firmware from an operator's own folder
// goes as it always did; a failure when the list found cannot be read or spoils.
Result<std::optional<ChecksumList>> FindChecksumList(const std::filesystem::path& folder);

}  // namespace vx9kr
