#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChecksumList.h"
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

struct ListedFile {
    // As the list has it, '/' between folders.
    std::string path;
    FileVerdict verdict = FileVerdict::Matches;
};

// Every entry of the list in its order, with Matches, Differs, Missing or Unreadable.
std::vector<ListedFile> JudgeListedFiles(const ChecksumList& list);

}  // namespace vx9kr
