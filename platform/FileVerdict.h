#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChecksumList.h"
#include "platform/Result.h"
#include "platform/Sha256.h"

namespace vx9kr {

// What a checksum list says of one file.
enum class FileVerdict {
    Matches,
    // The file's digest is not the one listed.
    Differs,
    // The list does not name the file.
    NotListed,
    // The list names the file, but there is none.
    Missing,
    // The file is there but cannot be read whole.
    Unreadable,
};

// The digest of a file's bytes as they are now; nothing when it cannot be read whole.
std::optional<Sha256Digest> FileDigest(const std::filesystem::path& file);

// Matches, Differs or NotListed for bytes already read from `file`.
FileVerdict JudgeDigest(const ChecksumList& list, const std::filesystem::path& file,
                        const Sha256Digest& digest);

// What the list says of `file` as it is on disk.
FileVerdict JudgeFile(const ChecksumList& list, const std::filesystem::path& file);

// Whether firmware whose bytes have `digest` may be sent as `file`: only when the list names it
// with that digest. The failure names the file by its path in the list, which also says which list
// it is ("'LCD/kt4w0102.bin' does not match SHA256SUMS.").
Result<void> VouchedFor(const ChecksumList& list, const std::filesystem::path& file,
                        const Sha256Digest& digest);

// The same for firmware whose folder may have no list: with none in its folder or the folder
// above, the file goes as it always did. A list that cannot be read vouches for nothing.
Result<void> VouchedForByItsList(const std::filesystem::path& file, const Sha256Digest& digest);

struct ListedFile {
    // As the list has it, '/' between folders.
    std::string path;
    FileVerdict verdict = FileVerdict::Matches;
};

// Every entry of the list in its order, with Matches, Differs, Missing or Unreadable.
std::vector<ListedFile> JudgeListedFiles(const ChecksumList& list);

}  // namespace vx9kr
