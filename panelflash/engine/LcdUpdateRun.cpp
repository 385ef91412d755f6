/*
 * Runs the firmware update: RunUpdate finds and checks the file set, enters update mode, asks
 * model name and version, and prepares the device as the run mode asks. It then sends each file
 * through SendFile and, under EXEMODE_REMOVEDIR, has the staged files swapped in before leaving
 * update mode. SendFile reads each file whole into one buffer reused across files and refuses
 * bytes whose digest changed. It then names the file, sends it through SendBlocks, sends its
 * checksum and polls until the device is no longer busy. Every exchange result becomes a step
 * outcome; the first failure skips all later steps, and Finish posts the run's outcome.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

#include "panelflash/engine/LcdFileSet.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExPacking.h"

using vx9kr::Format;

namespace {

// Pause before every status poll, the first included, so WaitUntilIdle asks the device at most
// once each two seconds.
constexpr int STATUS_POLL_PAUSE_MS = 2000;

// The name a file of ids 1 to 4 has on the device until delete & rename swaps it in.
std::string StagedName(std::string name) {
    // A name no longer than the index is left as it is; otherwise only the character at
    // LCD_STAGED_NAME_INDEX is replaced by the mark.
    if (name.size() > LCD_STAGED_NAME_INDEX)
        name[LCD_STAGED_NAME_INDEX] = LCD_STAGED_NAME_MARK;
    return name;
}

// Both sides are upper-cased before comparing, so data beginning "abc" matches the prefix "ABC";
// data shorter than the prefix never matches.
bool BeginsWithIgnoringCase(const std::vector<std::uint8_t>& data, std::string_view prefix) {
    if (data.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(data[i]) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// False when the file cannot be read whole: its size as the file system tells it, then all of it.
// The buffer was reserved for the largest file before the run began; a file that has grown since
// is refused rather than read into more memory.
bool ReadWhole(const std::string& strPath, std::vector<std::uint8_t>& data) {
    std::error_code error;
    const std::filesystem::path path = vx9kr::PathFromText(strPath);
    const std::uintmax_t nSize = std::filesystem::file_size(path, error);
    if (error || nSize > data.capacity())
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    data.resize(static_cast<std::size_t>(nSize));
    file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<std::uintmax_t>(file.gcount()) == nSize;
}

}  // namespace

// Polls LCD_CMD_STATUS while the device answers busy, showing the next picture of the waiting clip
// after each poll and wrapping to the first after the last. The first non-busy result, OK or
// failed, ends the wait and is returned.
int CLcdUpdater::WaitUntilIdle() {
    m_report.OpenAnimation(LCD_CLIP_WAITING);
    int nPicture = 0;
    int r;
    do {
        m_clock.SleepMs(STATUS_POLL_PAUSE_MS);
        r = ExchangeEmpty(LCD_CMD_STATUS);
        m_report.ShowAnimationFrame(nPicture);
        nPicture = (nPicture + 1) % LCD_CLIP_PICTURES;
    } while (r == LCD_RESULT_BUSY);
    m_report.CloseAnimation();
    return r;
}

// A default outcome stands for success; a failure takes the link error and device words the
// failing exchange left in m_lastFailure.
LcdOutcome CLcdUpdater::StepOutcome(LcdStep step, int r) const {
    if (r == LCD_RESULT_OK)
        return {};
    return {step, m_lastFailure.nLinkError, m_lastFailure.strDeviceWords};
}

LcdOutcome CLcdUpdater::Finish(LcdOutcome outcome) {
    m_report.PostRunFinished(outcome);
    return outcome;
}

LcdOutcome CLcdUpdater::RunUpdate(std::string& strFolder) {
    CLcdFileSet fileSet;
    const bool bComplete = fileSet.Find(strFolder) == 0;
    // Even a set that turns out incomplete has made its choice: the mode stays for the next run.
    if (fileSet.AsksForErase())
        m_runMode.OverruleForEraseFileSet();
    if (!bComplete) {
        const LcdOutcome notFound{LCD_FAILED_FIND_FILES};
        m_report.ReportStatus(LcdOutcomeText(notFound), true, STATUS_ERROR);
        // Logs the pattern of each id that found no file, so the operator sees which are missing.
        for (int nId = 0; nId < CLcdFileSet::FILE_COUNT; ++nId) {
            if (!fileSet.GetPath(nId)) {
                m_report.AppendLog(Format("  %s\n", CLcdFileSet::Pattern(nId)));
            }
        }
        return Finish(notFound);
    }
    std::vector<std::uint8_t> data;
    CheckedDigests digests;
    if (LcdOutcome checked = CheckFiles(fileSet, data, digests); !checked.Succeeded())
        return Finish(std::move(checked));

    // Each later step runs only while the outcome so far succeeded, so the first failing step's
    // outcome is the one Finish posts.
    LcdOutcome outcome = StepOutcome(
        LCD_FAILED_ENTER_UPDATE,
        Exchange(LCD_CMD_ENTER_UPDATE, PutTextPayload(LCD_ACCESS_STRING), LCD_REPLY_TIMEOUT_MS));
    if (outcome.Succeeded())
        outcome = StepOutcome(LCD_FAILED_MODEL_NAME, ExchangeEmpty(LCD_CMD_MODEL_NAME));
    if (outcome.Succeeded())
        outcome = StepOutcome(LCD_FAILED_VERSION, ExchangeEmpty(LCD_CMD_VERSION));
    // From here on the mode stands: the version reply was the last that could overrule it.
    const std::int16_t nExeMode = m_runMode.Get();
    // Under EXEMODE_REMOVEDIR the directory is removed and the device polled until idle;
    // EXEMODE_ERASE erases without a wait; any other mode, EXEMODE_COPYONLY among them, prepares
    // nothing.
    if (outcome.Succeeded() && nExeMode == EXEMODE_REMOVEDIR) {
        outcome = StepOutcome(LCD_FAILED_REMOVE_DIR, ExchangeEmpty(LCD_CMD_REMOVE_DIR));
        if (outcome.Succeeded())
            outcome = StepOutcome(LCD_FAILED_STATUS, WaitUntilIdle());
    } else if (outcome.Succeeded() && nExeMode == EXEMODE_ERASE) {
        outcome = StepOutcome(LCD_FAILED_ERASE, ExchangeEmpty(LCD_CMD_ERASE));
    }

    // Byte count and last percent run across all files, so progress measures the whole set against
    // GetTotalSize rather than each file.
    std::uint64_t nBytesSent = 0;
    int nLastPercent = 0;
    for (int nId = 0; nId < CLcdFileSet::FILE_COUNT && outcome.Succeeded(); ++nId) {
        outcome = SendFile(nId, *fileSet.GetPath(nId), digests[static_cast<std::size_t>(nId)], data,
                           fileSet.GetTotalSize(), nBytesSent, nLastPercent);
    }
    // Ends a log line left open, such as the one after "Status check.", whether the copy succeeded
    // or not.
    m_report.AppendLog("\n");

    // The request names only the id-1 file, in its staged form.
    if (outcome.Succeeded() && nExeMode == EXEMODE_REMOVEDIR && fileSet.GetPath(1)) {
        const std::string strName = StagedName(vx9kr::FileNamePart(*fileSet.GetPath(1)));
        outcome = StepOutcome(
            LCD_FAILED_DELETE_RENAME,
            Exchange(LCD_CMD_DELETE_RENAME, PutTextPayload(strName), LCD_REPLY_TIMEOUT_MS));
    }
    if (outcome.Succeeded())
        outcome = StepOutcome(LCD_FAILED_EXIT_UPDATE, ExchangeEmpty(LCD_CMD_EXIT_UPDATE));
    if (outcome.Succeeded())
        m_report.SetProgress(100);
    return Finish(std::move(outcome));
}

LcdOutcome CLcdUpdater::SendFile(int nId, const std::string& strPath,
                                 const std::optional<vx9kr::Sha256Digest>& checked,
                                 std::vector<std::uint8_t>& data, std::uint64_t nTotalSize,
                                 std::uint64_t& nBytesSent, int& nLastPercent) {
    std::string strName = vx9kr::FileNamePart(strPath);
    std::error_code error;
    const std::uintmax_t nSize = std::filesystem::file_size(vx9kr::PathFromText(strPath), error);
    m_report.AppendLog(Format("\n--------\n'%s'\nFile size : %ld bytes\n", strName.c_str(),
                              error ? 0L : static_cast<long>(nSize)));

    // Nothing of a file that cannot be read whole is sent.
    if (error || !ReadWhole(strPath, data)) {
        const LcdOutcome unreadable{LCD_FAILED_OPEN_FILE, LCD_LINK_OK, strName};
        m_report.ReportStatus(LcdOutcomeText(unreadable), true, STATUS_ERROR);
        return unreadable;
    }
    // The bytes sent are the bytes checked; the AD firmware's model name is patched after this, in
    // memory only.
    if (checked && vx9kr::Sha256Of(data) != *checked) {
        const LcdOutcome changed{LCD_FAILED_FILE_CHECK, LCD_LINK_OK,
                                 Format("'%s' has changed since it was checked.", strName.c_str())};
        m_report.ReportStatus(LcdOutcomeText(changed), true, STATUS_ERROR);
        return changed;
    }
    // nModel is LCD_AD_MODEL's length without its closing zero. Only a firmware longer than that,
    // and beginning with the foreign model in any case, has its first nModel bytes overwritten.
    const std::size_t nModel = std::size(LCD_AD_MODEL) - 1;
    if (nId == LCD_AD_FIRMWARE_ID && data.size() > nModel &&
        BeginsWithIgnoringCase(data, LCD_AD_FOREIGN_MODEL)) {
        std::copy_n(LCD_AD_MODEL, nModel, data.begin());
    }

    m_report.OpenAnimation(LCD_CLIP_COPYING);
    int nPicture = 0;
    // Under EXEMODE_REMOVEDIR every file but id 0 goes under its staged name; in other modes each
    // keeps the name it was found under.
    if (m_runMode.Get() == EXEMODE_REMOVEDIR && nId >= 1)
        strName = StagedName(strName);

    LcdOutcome outcome =
        StepOutcome(LCD_FAILED_SET_FILE_NAME,
                    Exchange(LCD_CMD_SET_FILE_NAME, PutTextPayload(strName), LCD_REPLY_TIMEOUT_MS));
    if (outcome.Succeeded()) {
        outcome = StepOutcome(LCD_FAILED_DOWNLOAD,
                              SendBlocks(strName, data.data(), data.size(), nTotalSize, nBytesSent,
                                         nLastPercent, nPicture));
    }
    if (outcome.Succeeded()) {
        // The checksum is the byte sum, wrapping at 16 bits and taken after the model patch: 300
        // bytes of 0xFF sum to 76500, sent as 76500 - 65536 = 10964.
        std::uint16_t wSum = 0;
        for (std::uint8_t b : data)
            wSum = static_cast<std::uint16_t>(wSum + b);
        const std::string strChecksum =
            Format(LCD_CHECKSUM_FORMAT, 0u, static_cast<unsigned>(data.size()), unsigned{wSum});
        outcome = StepOutcome(
            LCD_FAILED_CHECKSUM,
            Exchange(LCD_CMD_CHECKSUM, PutTextPayload(strChecksum), LCD_REPLY_TIMEOUT_MS));
    }
    // The copying clip is closed before WaitUntilIdle opens the waiting one.
    m_report.CloseAnimation();
    // Emptied, but its room stays for the next file.
    data.clear();

    if (outcome.Succeeded()) {
        m_report.ReportStatus("Status check.", false, STATUS_NORMAL);
        outcome = StepOutcome(LCD_FAILED_STATUS, WaitUntilIdle());
    }
    return outcome;
}

// Sends the bytes in blocks of at most LCD_BLOCK_SIZE. Each block is built in the message buffer
// as a text header with its length and offset, the bytes packed to 7 bits, a checksum over header
// and packed bytes, and F7. The first block whose exchange is not OK ends the loop, and its result
// is returned.
int CLcdUpdater::SendBlocks(const std::string& strName, const std::uint8_t* pData,
                            std::size_t nSize, std::uint64_t nTotalSize, std::uint64_t& nBytesSent,
                            int& nLastPercent, int& nPicture) {
    int r = LCD_RESULT_OK;
    for (std::size_t nOffset = 0; nOffset < nSize && r == LCD_RESULT_OK;) {
        // Were LCD_BLOCK_SIZE 256, a 600-byte file would go out as 256, 256 and 88 bytes at
        // offsets 0, 256 and 512.
        const std::size_t nBlock = std::min(LCD_BLOCK_SIZE, nSize - nOffset);
        const std::string strHeader = Format(LCD_BLOCK_HEADER_FORMAT, static_cast<unsigned>(nBlock),
                                             static_cast<unsigned>(nOffset));
        std::copy(strHeader.begin(), strHeader.end(), m_abMessage.begin() + PAYLOAD_OFFSET);
        std::uint8_t* pPacked = m_abMessage.data() + PAYLOAD_OFFSET + LCD_BLOCK_HEADER_LENGTH;
        const std::size_t nPacked = vx9kr::PackSevenBit(pData + nOffset, nBlock, pPacked);
        pPacked[nPacked] = vx9kr::SevenBitChecksum(m_abMessage.data() + PAYLOAD_OFFSET,
                                                   LCD_BLOCK_HEADER_LENGTH + nPacked);
        pPacked[nPacked + 1] = vx9kr::kSysExEnd;
        r = Exchange(LCD_CMD_DOWNLOAD, nPacked + LCD_DOWNLOAD_OVERHEAD, LCD_REPLY_TIMEOUT_MS);

        // A failed block counts too: the bar shows how far the copy got.
        nOffset += nBlock;
        nBytesSent += nBlock;
        // Percent is of the whole set, and an empty set counts as 100: with 1000 bytes in all and
        // 250 sent, it is 25. The bar steps once per change of the whole percent, even when one
        // block moves it several points.
        const int nPercent =
            nTotalSize == 0 ? 100 : static_cast<int>(nBytesSent * 100 / nTotalSize);
        if (nPercent != nLastPercent) {
            m_report.StepProgress();
            nLastPercent = nPercent;
            // After a failure the status line keeps the failure's text.
            if (r == LCD_RESULT_OK) {
                m_report.SetStatusText(
                    Format("'%s' file copy... (Total %d%% done.)", strName.c_str(), nPercent));
            }
        }
        m_report.ShowAnimationFrame(nPicture);
        nPicture = (nPicture + 1) % LCD_CLIP_PICTURES;
    }
    return r;
}
