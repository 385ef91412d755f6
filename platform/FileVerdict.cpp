/*
 * Judges files against a ChecksumList. FileDigest hashes a regular file in 64 KiB pieces, and
 * JudgeDigest compares a digest with the entry the list's Find returns. JudgeFile checks, in turn,
 * that the file is listed, that it exists and that it can be read. JudgeListedFiles runs JudgeFile
 * over every entry, joining each entry's path to the list's folder.
 */
#include "platform/FileVerdict.h"

#include <array>
#include <fstream>
#include <system_error>

#include "platform/Paths.h"

namespace vx9kr {
namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

}  // namespace

std::optional<Sha256Digest> FileDigest(const std::filesystem::path& file) {
    std::error_code error;
    // A folder opens as a stream on some systems.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Sha256 hash;
    std::array<std::uint8_t, kReadPiece> piece{};
    // A short read at the end of the file sets eofbit, which ends the loop, but gcount still holds
    // the bytes of the last partial piece, so they are hashed; a read that finds nothing adds an
    // empty span.
    while (in) {
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        hash.Add(std::span(piece).first(static_cast<std::size_t>(in.gcount())));
    }
    // Reaching the end also sets failbit, so only badbit tells a read error from a normal end.
    if (in.bad())
        return std::nullopt;
    return hash.Finish();
}

FileVerdict JudgeDigest(const ChecksumList& list, const std::filesystem::path& file,
                        const Sha256Digest& digest) {
    const ChecksumEntry* entry = list.Find(file);
    if (!entry)
        return FileVerdict::NotListed;
    return entry->digest == digest ? FileVerdict::Matches : FileVerdict::Differs;
}

FileVerdict JudgeFile(const ChecksumList& list, const std::filesystem::path& file) {
    // The list is asked first, so a file that is neither listed nor present is NotListed rather
    // than Missing.
    if (!list.Find(file))
        return FileVerdict::NotListed;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return FileVerdict::Missing;
    const std::optional<Sha256Digest> digest = FileDigest(file);
    if (!digest)
        return FileVerdict::Unreadable;
    return JudgeDigest(list, file, *digest);
}

std::vector<ListedFile> JudgeListedFiles(const ChecksumList& list) {
    std::vector<ListedFile> judged;
    judged.reserve(list.Entries().size());
    for (const ChecksumEntry& entry : list.Entries()) {
        // Entry paths use '/', and PathFromText turns them into the platform's form before they
        // are joined to the folder.
        judged.push_back({entry.path, JudgeFile(list, list.Folder() / PathFromText(entry.path))});
    }
    return judged;
}

}  // namespace vx9kr
