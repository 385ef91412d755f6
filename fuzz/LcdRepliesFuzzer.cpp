// Any replies from the LCD CPU, in any number, cut short, too short to be replies, unasked, late or
// spread over time, to one exchange. The exchange must judge them without reading or writing past
// its buffers, return one of its three results, tell the operator of every failure, send only
// valid SysEx frames (the same one again on a resend), and end: each pass within two time limits
// of virtual time, however the device chatters.
//
// The input: one byte choosing the command, a big-endian 16-bit length for the request's payload
// (a file name or a download block), then one answer per request, each a control byte (bits 0-1:
// how many messages, bit 2: the last one cut short, bit 3: all of them after the reply wait has run
// out, bits 4-7: seconds between two messages, doubled) and its messages, each up to and including
// an F7.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/Invariant.h"
#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdMidiLink.h"
#include "panelflash/engine/LcdReplyJudgement.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/Format.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "protocol/SysExPacking.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t SYSEX_START = 0xF0;
constexpr std::uint8_t SYSEX_END = 0xF7;
constexpr std::size_t MAX_NAME = 64;
// Past the 20000 ms that each wait for a reply is given.
constexpr auto kLate = std::chrono::milliseconds(21000);
// A pass waits until its time limit has run out, then at most one more full wait.
constexpr std::int64_t MAX_PASS_MS = 2 * LCD_REPLY_TIMEOUT_MS;

constexpr std::uint16_t COMMANDS[] = {
    LCD_CMD_ENTER_UPDATE, LCD_CMD_EXIT_UPDATE,    LCD_CMD_MODEL_NAME,    LCD_CMD_VERSION,
    LCD_CMD_ERASE,        LCD_CMD_REMOVE_DIR,     LCD_CMD_DELETE_RENAME, LCD_CMD_FIND_AD,
    LCD_CMD_ERASE_AD,     LCD_CMD_SET_FILE_NAME,  LCD_CMD_DOWNLOAD,      LCD_CMD_CHECKSUM,
    LCD_CMD_STATUS,       LCD_CMD_AD_ERASE_STATUS};

struct Answer {
    std::vector<Bytes> messages;
    bool bLastCutShort = false;
    bool bLate = false;
    std::chrono::seconds spacing{0};
};

// Reads the input front to back; what is missing reads as zero.
class CInput {
  public:
    CInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    std::deque<Answer> Answers() {
        std::deque<Answer> answers;
        while (m_pos < m_size) {
            const std::uint8_t control = Byte();
            Answer answer;
            answer.bLastCutShort = (control & 0x04) != 0;
            answer.bLate = (control & 0x08) != 0;
            answer.spacing = std::chrono::seconds(2 * (control >> 4));
            for (int n = control & 0x03; n > 0; --n)
                answer.messages.push_back(Message());
            answers.push_back(std::move(answer));
        }
        return answers;
    }

  private:
    Bytes Message() {
        const std::uint8_t* begin = m_data + m_pos;
        const std::uint8_t* end = std::find(begin, m_data + m_size, SYSEX_END);
        if (end != m_data + m_size)
            ++end;
        m_pos += static_cast<std::size_t>(end - begin);
        return {begin, end};
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void CheckRequest(std::span<const std::uint8_t> message) {
    static constexpr std::uint8_t kFrame[] = {SYSEX_START, 0x43, 0x50, 0x03, 0x00};
    Require(message.size() >= 8, "request shorter than a frame");
    Require(message.size() <= CLcdUpdater::MESSAGE_SIZE, "request longer than the message buffer");
    Require(std::equal(std::begin(kFrame), std::end(kFrame), message.begin()),
            "request without the LCD CPU's frame");
    Require(message.back() == SYSEX_END, "request not ended by F7");
    const auto body = message.subspan(1, message.size() - 2);
    Require(std::all_of(body.begin(), body.end(), [](auto b) { return b < 0x80; }),
            "request with a byte that is no SysEx data byte");
    if (message[5] == 0x03 && message[6] == 0x00) {
        unsigned nSum = 0;
        for (std::size_t i = 7; i + 1 < message.size(); ++i)
            nSum += message[i];
        Require(nSum % 128 == 0, "download block whose checksum does not make its sum 0 mod 128");
    }
}

// Checks each request as it crosses the wire and answers it with the next answer of the input;
// once they are used up, it stays silent.
class CScriptedLcdCpu final : public vx9kr::midi::DeviceModel {
  public:
    explicit CScriptedLcdCpu(std::deque<Answer> answers) : m_answers(std::move(answers)) {}

    void Receive(std::span<const std::uint8_t> message, vx9kr::midi::DeviceWire& wire) override {
        CheckRequest(message);
        if (!m_first.empty())
            Require(std::equal(message.begin(), message.end(), m_first.begin(), m_first.end()),
                    "a pass sent another request than the first");
        else
            m_first.assign(message.begin(), message.end());
        ++m_nRequests;
        if (m_answers.empty())
            return;
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        for (std::size_t i = 0; i < answer.messages.size(); ++i) {
            Bytes& reply = answer.messages[i];
            const auto delay = answer.spacing * static_cast<int>(i) +
                               (answer.bLate ? kLate : std::chrono::milliseconds(0));
            if (answer.bLastCutShort && i + 1 == answer.messages.size())
                wire.SendIncomplete(std::move(reply));
            else
                wire.SendLater(delay, std::move(reply));
        }
    }

    int Requests() const { return m_nRequests; }

  private:
    // Only the service's thread touches these once the exchange is on.
    std::deque<Answer> m_answers;
    Bytes m_first;
    int m_nRequests = 0;
};

// Keeps how the status line was last painted: every failure must be shown in the error colours.
class CStatusReport final : public CLcdRunReport {
  public:
    void AppendLog(const std::string&) override {}
    void SetStatus(const std::string& text, bool, LcdRgb crText, LcdRgb crBackground) override {
        Require(!text.empty(), "an empty status text");
        m_bShown = true;
        m_bError = LcdStatusColours{crText, crBackground} == STATUS_ERROR;
    }
    void SetStatusText(const std::string&) override {}
    void SetProgress(int) override {}
    void StepProgress() override {}
    void OpenAnimation(int) override {}
    void ShowAnimationFrame(int) override {}
    void CloseAnimation() override {}
    void ShowWarning(const std::string&, const std::string&) override {}
    void PostRunFinished(const LcdOutcome&) override {}
    void ClearReport() override {}
    void EnableInputs(bool) override {}
    void AddFolderToHistory(const std::string&) override {}

    bool m_bShown = false;
    bool m_bError = false;
};

// The request as the update run builds it; returns its length.
std::size_t BuildRequest(CLcdUpdater& updater, std::uint16_t wCommand, std::size_t nLength) {
    std::uint8_t* pPayload = updater.MessageBuffer().data() + CLcdUpdater::PAYLOAD_OFFSET;
    std::string strText;
    switch (wCommand) {
        case LCD_CMD_ENTER_UPDATE:
            strText = LCD_ACCESS_STRING;
            break;
        case LCD_CMD_SET_FILE_NAME:
        case LCD_CMD_DELETE_RENAME:
            for (std::size_t i = 0; i < nLength % (MAX_NAME + 1); ++i)
                strText.push_back(static_cast<char>('0' + i % 43));
            break;
        case LCD_CMD_CHECKSUM:
            strText =
                vx9kr::Format(LCD_CHECKSUM_FORMAT, 0u, static_cast<unsigned>(nLength), 0x1234u);
            break;
        case LCD_CMD_DOWNLOAD: {
            Bytes raw(nLength % (LCD_BLOCK_SIZE + 1));
            for (std::size_t i = 0; i < raw.size(); ++i)
                raw[i] = static_cast<std::uint8_t>(nLength + i * 7);
            const std::string header =
                vx9kr::Format(LCD_BLOCK_HEADER_FORMAT, static_cast<unsigned>(raw.size()), 0u);
            std::copy(header.begin(), header.end(), pPayload);
            std::uint8_t* pPacked = pPayload + header.size();
            const std::size_t nPacked = vx9kr::PackSevenBit(raw.data(), raw.size(), pPacked);
            pPacked[nPacked] = vx9kr::SevenBitChecksum(pPayload, header.size() + nPacked);
            pPacked[nPacked + 1] = SYSEX_END;
            return nPacked + LCD_DOWNLOAD_OVERHEAD;
        }
        default:
            break;
    }
    std::copy(strText.begin(), strText.end(), pPayload);
    pPayload[strText.size()] = SYSEX_END;
    return strText.size() + vx9kr::kFrameOverhead;
}

bool IsResult(int nResult) {
    return nResult == LCD_RESULT_OK || nResult == LCD_RESULT_FAILED || nResult == LCD_RESULT_BUSY;
}

void RunExchange(std::uint16_t wCommand, std::size_t nLength, std::deque<Answer> answers) {
    vx9kr::VirtualClock clock;
    auto device = std::make_shared<CScriptedLcdCpu>(std::move(answers));
    vx9kr::midi::SimulatorService service(clock, device);
    CLcdMidiLink link(service, clock);
    const std::string port = vx9kr::midi::SimulatorService::kPortName;
    Require(link.Open(port, port) == LCD_LINK_OK, "the simulator's ports do not open");
    CStatusReport report;
    CLcdUpdater updater(link, report, clock);

    const std::size_t nRequest = BuildRequest(updater, wCommand, nLength);
    const std::int64_t nStart = clock.NowMs();
    const int nResult = updater.Exchange(wCommand, nRequest, LCD_REPLY_TIMEOUT_MS);
    const std::int64_t nElapsed = clock.NowMs() - nStart;
    link.Close();

    Require(IsResult(nResult), "a result that is none of OK, FAILED and BUSY");
    Require(nResult != LCD_RESULT_FAILED || (report.m_bShown && report.m_bError),
            "a failure not shown in the error colours");
    Require(nResult == LCD_RESULT_FAILED || !report.m_bError, "a success shown as an error");
    Require(nElapsed <= std::max(device->Requests(), 1) * MAX_PASS_MS,
            "a pass that outlived two time limits");
    Require(std::equal(vx9kr::kFrameHeader.begin(), vx9kr::kFrameHeader.end(),
                       updater.MessageBuffer().begin()),
            "the message buffer's header was overwritten");
    Require(
        updater.RunMode().Get() == EXEMODE_REMOVEDIR || updater.RunMode().Get() == EXEMODE_COPYONLY,
        "the run mode changed to other than copy only");
}

// The judgement alone, on the input's bytes as a payload under every command's reply code.
void JudgeAlone(const std::uint8_t* data, std::size_t size) {
    for (std::uint16_t wCommand : COMMANDS) {
        const LcdReplyJudgement judgement =
            JudgeLcdReply(static_cast<std::uint16_t>(wCommand | LCD_REPLY_BIT), data, size);
        Require(IsResult(judgement.nResult), "a judgement that is none of OK, FAILED and BUSY");
        Require(!judgement.bResend || judgement.nResult == LCD_RESULT_OK,
                "a resend judged as other than OK");
        Require(judgement.nResult != LCD_RESULT_FAILED || !judgement.strText.empty(),
                "a failure without a text");
        Require(judgement.strDeviceWords.empty() || judgement.nResult == LCD_RESULT_FAILED,
                "the device's words of a refusal on a reply that is none");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JudgeAlone(data, size);
    CInput input(data, size);
    const std::uint16_t wCommand = COMMANDS[input.Byte() % std::size(COMMANDS)];
    const std::size_t nLength = static_cast<std::size_t>(input.Byte()) << 8 | input.Byte();
    RunExchange(wCommand, nLength, input.Answers());
    return 0;
}
