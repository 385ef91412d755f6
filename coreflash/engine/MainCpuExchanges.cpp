/*
 * Carries out each Main CPU exchange over the link. A request is built in a zeroed buffer,
 * finished by BuildMessage and sent by Ask, then judged from the reply bytes left in m_abReply.
 * RunOperation first sets the range, then answers each progress report with a Progress Acknowledge
 * until the final reply. LoadData sends a block as a series of checksummed messages. Progress goes
 * to the reporter, and the front end is served between messages.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "coreflash/engine/MainCpuProtocol.h"
#include "protocol/SysExPacking.h"

namespace {

using Request = std::array<std::uint8_t, CMainCpuProtocol::REQUEST_SIZE>;

void PutCommand(std::uint8_t* pRequest, MainCpuCommand command) {
    pRequest[MAIN_GROUP_OFFSET] = command.group;
    pRequest[MAIN_COMMAND_OFFSET] = command.command;
}

}  // namespace

CMainCpuProtocol::CMainCpuProtocol(CMainCpuLink& link, CLoadReporter& reporter)
    : m_link(link), m_reporter(reporter) {}

bool CMainCpuProtocol::Ask(std::uint8_t* pRequest, std::size_t nLength) {
    // Clears the previous reply. A wait ended by a message cut short writes nothing, so it is then
    // judged on zeros and not on old bytes.
    std::fill(std::begin(m_abReply), std::end(m_abReply), 0);
    // The default Held::Discard drops whatever arrived unasked before this request, so only a
    // later message can answer it.
    if (!m_link.Send(pRequest, nLength, m_abReply, MAIN_REPLY_SIZE))
        return false;
    return m_link.WaitReply(REPLY_TIMEOUT_MS);
}

bool CMainCpuProtocol::IsFinalReply(MainCpuCommand request, bool bRequireOk) const {
    // For example, Select Device (group 01, command 01) wants a reply with group 01, command 01
    // combined with MAIN_REPLY_FINAL, and status 01 at byte 7.
    return m_abReply[MAIN_GROUP_OFFSET] == request.group &&
           m_abReply[MAIN_COMMAND_OFFSET] == (request.command | MAIN_REPLY_FINAL) &&
           (!bRequireOk || m_abReply[MAIN_REPLY_STATUS_OFFSET] == MAIN_STATUS_OK);
}

bool CMainCpuProtocol::GetModelName(char* szName, bool& bCutShort) {
    Request request{};
    PutCommand(request.data(), MAIN_CMD_GET_MODEL_NAME);
    // Cleared first, so a failed exchange leaves an empty name and no cut-short flag.
    szName[0] = '\0';
    bCutShort = false;
    if (!Ask(request.data(), BuildMessage(request.data(), 0, false)))
        return false;
    if (!IsFinalReply(MAIN_CMD_GET_MODEL_NAME, false))
        return false;
    const std::uint8_t* pBegin = m_abReply + MAIN_ARGUMENTS_OFFSET;
    // The name runs up to the F7 that ends the reply, or to the end of the reply's room.
    const std::uint8_t* pEnd =
        std::find(pBegin, pBegin + (MAIN_REPLY_SIZE - MAIN_ARGUMENTS_OFFSET), vx9kr::kSysExEnd);
    // Never more than the name's room: 15 characters and the NUL.
    const std::size_t nReported = static_cast<std::size_t>(pEnd - pBegin);
    const std::size_t n = std::min(nReported, MODEL_NAME_SIZE - 1);
    // A 20-character name copies 15 characters and sets bCutShort; a 15-character name fits
    // exactly.
    bCutShort = n < nReported;
    std::memcpy(szName, pBegin, n);
    szName[n] = '\0';
    return true;
}

bool CMainCpuProtocol::SelectDevice(std::uint8_t nSelector) {
    Request request{};
    PutCommand(request.data(), MAIN_CMD_SELECT_DEVICE);
    request[MAIN_ARG_SELECTOR] = nSelector;
    return Ask(request.data(), BuildMessage(request.data(), MAIN_SELECT_DEVICE_ARGUMENTS, false)) &&
           IsFinalReply(MAIN_CMD_SELECT_DEVICE, true);
}

bool CMainCpuProtocol::SetRange(std::uint32_t nStart, std::uint32_t nSize) {
    Request request{};
    PutCommand(request.data(), MAIN_CMD_SET_RANGE);
    PutHex(request.data() + MAIN_ARG_ADDRESS, nStart, MAIN_DIGITS_32);
    PutHex(request.data() + MAIN_ARG_SIZE, nSize, MAIN_DIGITS_32);
    return Ask(request.data(), BuildMessage(request.data(), MAIN_SET_RANGE_ARGUMENTS, false)) &&
           IsFinalReply(MAIN_CMD_SET_RANGE, true);
}

bool CMainCpuProtocol::RunOperation(MainCpuCommand operation, std::uint32_t nStart,
                                    std::uint32_t nSize, std::uint32_t nBlockSize) {
    // A block size of 0 counts as 1, so the divisions below never divide by zero.
    const std::uint32_t nUnit = std::max<std::uint32_t>(nBlockSize, 1);
    // A 0x40000-byte range in 0x100-byte blocks gives a bar of 1024 steps.
    m_reporter.SetProgressRange(static_cast<std::uint16_t>(nSize / nUnit));
    m_reporter.SetProgressPos(0);
    if (!SetRange(nStart, nSize))
        return false;

    Request request{};
    PutCommand(request.data(), operation);
    if (!Ask(request.data(), BuildMessage(request.data(), 0, false)))
        return false;
    // The device reports how far it got, each report answered, until its final word.
    for (;;) {
        // A reply from any other group ends the operation as a failure.
        if (m_abReply[MAIN_GROUP_OFFSET] != operation.group)
            return false;
        if (m_abReply[MAIN_COMMAND_OFFSET] == (operation.command | MAIN_REPLY_FINAL))
            return m_abReply[MAIN_REPLY_STATUS_OFFSET] == MAIN_STATUS_OK;
        if (m_abReply[MAIN_COMMAND_OFFSET] != (operation.command | MAIN_REPLY_PROGRESS))
            return false;
        const std::uint32_t nReached = HexToValue(m_abReply + MAIN_ARG_ADDRESS, MAIN_DIGITS_32);
        // With start 0x10000 and 0x100-byte blocks, a report of 0x10800 puts the bar at 8.
        m_reporter.SetProgressPos(static_cast<int>((nReached - nStart) / nUnit));
        Request acknowledge{};
        PutCommand(acknowledge.data(), MAIN_CMD_PROGRESS_ACK);
        // Cleared, as in Ask, before the acknowledgement goes out, so the next report or final
        // reply lands in an empty buffer.
        std::fill(std::begin(m_abReply), std::end(m_abReply), 0);
        // Held::AnswerThis keeps the messages that arrived while the report was handled: the
        // device's next word may already be waiting, and it becomes this reply.
        if (!m_link.Send(acknowledge.data(), BuildMessage(acknowledge.data(), 0, false), m_abReply,
                         MAIN_REPLY_SIZE, CMainCpuLink::Held::AnswerThis)) {
            return false;
        }
        // Serves the front end while the device works, before waiting for its next word.
        m_reporter.PumpMessages();
        if (!m_link.WaitReply(REPLY_TIMEOUT_MS))
            return false;
    }
}

bool CMainCpuProtocol::LoadData(std::uint32_t nAddress, const std::uint8_t* pData,
                                std::size_t nCount) {
    // The range counts whole 2048-byte messages: 5000 bytes give a range of 2, while three
    // messages (2048, 2048 and 904 bytes) step the bar.
    m_reporter.SetProgressRange(static_cast<std::uint16_t>(nCount / MAIN_LOAD_DATA_MAX_RAW));
    m_reporter.SetProgressPos(0);
    std::array<std::uint8_t, MAIN_LOAD_DATA_REQUEST_SIZE> request{};
    while (nCount != 0) {
        const std::size_t n = std::min(nCount, MAIN_LOAD_DATA_MAX_RAW);
        PutCommand(request.data(), MAIN_CMD_LOAD_DATA);
        PutHex(request.data() + MAIN_ARG_LOAD_COUNT, static_cast<std::uint32_t>(n), MAIN_DIGITS_16);
        PutHex(request.data() + MAIN_ARG_LOAD_ADDRESS, nAddress, MAIN_DIGITS_32);
        // The raw bytes go 8-to-7 packed right after the address. PackSevenBit returns how many
        // packed bytes it wrote, and that sets the message length.
        const std::size_t nPacked =
            vx9kr::PackSevenBit(pData, n, request.data() + MAIN_ARG_LOAD_DATA);
        // Load Data is the only request built with a checksum.
        if (!Ask(request.data(),
                 BuildMessage(request.data(), MAIN_LOAD_DATA_DIGITS + nPacked, true)) ||
            !IsFinalReply(MAIN_CMD_LOAD_DATA, true)) {
            return false;
        }
        nAddress += static_cast<std::uint32_t>(n);
        pData += n;
        nCount -= n;
        m_reporter.StepProgress();
        m_reporter.PumpMessages();
    }
    return true;
}

bool CMainCpuProtocol::Verify(std::uint32_t nAddress, std::uint32_t nSize, std::uint16_t wSum) {
    Request request{};
    PutCommand(request.data(), MAIN_CMD_VERIFY);
    PutHex(request.data() + MAIN_ARG_ADDRESS, nAddress, MAIN_DIGITS_32);
    PutHex(request.data() + MAIN_ARG_SIZE, nSize, MAIN_DIGITS_32);
    PutHex(request.data() + MAIN_ARG_SUM, wSum, MAIN_DIGITS_16);
    return Ask(request.data(), BuildMessage(request.data(), MAIN_VERIFY_ARGUMENTS, false)) &&
           IsFinalReply(MAIN_CMD_VERIFY, false);
}
