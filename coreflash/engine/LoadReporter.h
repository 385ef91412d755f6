#pragma once

#include <cstdint>
#include <string>

// How the Main CPU update tells the operator what happens: one status text per step and a progress
// bar. Every call comes on the front end's own thread.
class CLoadReporter {
  public:
    virtual ~CLoadReporter() = default;

    virtual void SetStatusText(const std::string& text) = 0;
    // The "Loading...." text shown before a block goes, with the region's percentage in it. A
    // status line shows it as any other text; a front end that draws the percentage takes it from
    // nPercent.
    virtual void SetLoadingStatus(const std::string& text, unsigned nPercent) {
        static_cast<void>(nPercent);
        SetStatusText(text);
    }
    // The bar's range becomes 0 .. nUpper.
    virtual void SetProgressRange(std::uint16_t nUpper) = 0;
    virtual void SetProgressPos(int nPosition) = 0;
    virtual void StepProgress() = 0;
    // Serves whatever the front end has waiting (its window's events), then returns.
    virtual void PumpMessages() = 0;
};
