// The files of a set are looked at before the device is touched: in the normal mode the run removes
// the device's store first, so a file that turns out unusable halfway would leave the device with
// neither its old files nor the new ones. A file damaged on its way to the operator is such a file
// too, where a SHA256SUMS says what the files should be.

#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

#include "panelflash/engine/LcdFileSet.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/ChecksumList.h"
#include "platform/FileVerdict.h"
#include "platform/Format.h"
#include "platform/Paths.h"

using vx9kr::Format;

namespace {

// A file's size, its blocks' offsets and the set's total travel as 8 hexadecimal digits.
constexpr std::uintmax_t MAX_UPDATE_SIZE = std::numeric_limits<std::uint32_t>::max();

}  // namespace

LcdOutcome CLcdUpdater::CheckFiles(const CLcdFileSet& fileSet, std::vector<std::uint8_t>& buffer,
                                   CheckedDigests& digests) {
    const auto refuseAs = [this](LcdStep step, const std::string& strDetail,
                                 const std::string& strWhy) {
        const LcdOutcome refused{step, LCD_LINK_OK, strDetail};
        m_report.ReportStatus(LcdOutcomeText(refused), true, STATUS_ERROR);
        m_report.AppendLog(strWhy);
        return refused;
    };
    const auto refuse = [&refuseAs](const std::string& strName, const std::string& strWhy) {
        return refuseAs(LCD_FAILED_OPEN_FILE, strName, strWhy);
    };

    std::uintmax_t nTotal = 0;
    std::uintmax_t nLargest = 0;
    std::string strLargest;
    for (int nId = 0; nId < CLcdFileSet::FILE_COUNT; ++nId) {
        const std::string strName = vx9kr::FileNamePart(*fileSet.GetPath(nId));
        const std::filesystem::path path = vx9kr::PathFromText(*fileSet.GetPath(nId));
        std::error_code error;
        const std::uintmax_t nSize = std::filesystem::file_size(path, error);
        const std::ifstream file(path, std::ios::binary);
        if (error || !file)
            return refuse(strName, "");
        if (nSize > MAX_UPDATE_SIZE) {
            return refuse(strName, Format("'%s' is too large for an update: %llu bytes.\n",
                                          strName.c_str(), static_cast<unsigned long long>(nSize)));
        }
        nTotal += nSize;
        if (nTotal > MAX_UPDATE_SIZE) {
            return refuse(strName,
                          Format("The update files together are too large for an update: %llu "
                                 "bytes.\n",
                                 static_cast<unsigned long long>(nTotal)));
        }
        if (nSize >= nLargest) {
            nLargest = nSize;
            strLargest = strName;
        }
    }

    // All five lie in one folder, so one list covers them all, or none does.
    digests.fill(std::nullopt);
    const std::filesystem::path folder = vx9kr::PathFromText(*fileSet.GetPath(0)).parent_path();
    const vx9kr::Result<std::optional<vx9kr::ChecksumList>> list = vx9kr::FindChecksumList(folder);
    if (!list)
        return refuseAs(LCD_FAILED_FILE_CHECK, list.Error(), "");
    for (int nId = 0; nId < CLcdFileSet::FILE_COUNT && list->has_value(); ++nId) {
        const std::filesystem::path path = vx9kr::PathFromText(*fileSet.GetPath(nId));
        const std::optional<vx9kr::Sha256Digest> digest = vx9kr::FileDigest(path);
        if (!digest)
            return refuse(vx9kr::FileNamePart(*fileSet.GetPath(nId)), "");
        if (const vx9kr::Result<void> vouched = vx9kr::VouchedFor(**list, path, *digest);
            !vouched) {
            return refuseAs(
                LCD_FAILED_FILE_CHECK, vouched.Error(),
                Format("List : %s\n",
                       vx9kr::PathToText((*list)->Folder() / vx9kr::kChecksumListName).c_str()));
        }
        digests[static_cast<std::size_t>(nId)] = *digest;
    }

    // One buffer, taken now for the largest file, holds each file in turn: the run never needs
    // more memory than this once it has begun.
    bool bHeld = nLargest <= buffer.max_size();
    if (bHeld) {
        try {
            m_reserveFileBuffer(buffer, static_cast<std::size_t>(nLargest));
        } catch (const std::bad_alloc&) {
            bHeld = false;
        }
    }
    if (!bHeld) {
        return refuse(strLargest,
                      Format("Not enough memory to read '%s': %llu bytes.\n", strLargest.c_str(),
                             static_cast<unsigned long long>(nLargest)));
    }
    return {};
}
