/*
 * Erases the device's AD firmware. It first checks that the firmware is there, then asks for the
 * erase, then polls the erase status every 500 ms and shows the progress until the device stops
 * answering busy.
 */
#include "panelflash/engine/LcdUpdater.h"
#include "platform/Format.h"

namespace {

constexpr int AD_ERASE_POLL_PAUSE_MS = 500;

}  // namespace

LcdOutcome CLcdUpdater::RunAdErase() {
    // When no AD firmware is found, the run ends with a warning before anything is erased.
    LcdOutcome outcome = StepOutcome(LCD_FAILED_FIND_AD, ExchangeEmpty(LCD_CMD_FIND_AD));
    if (!outcome.Succeeded()) {
        m_report.ShowWarning("Couldn't Erase AD Firmware.\r\nAD Firmware not found.", "Not found");
        return Finish(std::move(outcome));
    }

    int r = ExchangeEmpty(LCD_CMD_ERASE_AD);
    outcome = StepOutcome(LCD_FAILED_ERASE_AD, r);
    // Polled until the device reports 100 percent; each poll is bounded by its time limit.
    if (r == LCD_RESULT_OK) {
        do {
            m_clock.SleepMs(AD_ERASE_POLL_PAUSE_MS);
            r = ExchangeEmpty(LCD_CMD_AD_ERASE_STATUS);
            if (r == LCD_RESULT_OK || r == LCD_RESULT_BUSY) {
                // The percentage is the first payload byte, which Exchange has copied back into
                // the message buffer.
                const int nPercent = m_abMessage[PAYLOAD_OFFSET];
                m_report.SetStatusText(vx9kr::Format("AD Erase... (%d%% done.)", nPercent));
                m_report.SetProgress(nPercent);
            }
        } while (r == LCD_RESULT_BUSY);
        // Only the last poll's result is judged, so a busy answer never reaches the outcome.
        outcome = StepOutcome(LCD_FAILED_AD_ERASE_STATUS, r);
    }
    return Finish(std::move(outcome));
}
