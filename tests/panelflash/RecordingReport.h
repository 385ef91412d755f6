#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "panelflash/engine/LcdRunReport.h"

// An outcome in a test's failure message: its step, link error and detail.
void PrintTo(const LcdOutcome& outcome, std::ostream* out);

// Keeps what a run showed, as a front end would show it: the log's text, the status line with its
// colours, the progress bar, the animation, and the run's last word.
class RecordingReport final : public CLcdRunReport {
  public:
    // One picture of a clip, as the animation control showed it.
    struct ClipPicture {
        int clip;
        int picture;
        friend bool operator==(const ClipPicture&, const ClipPicture&) = default;
    };

    void AppendLog(const std::string& text) override;
    void SetStatus(const std::string& text, bool bLineBreak, LcdRgb crText,
                   LcdRgb crBackground) override;
    void SetStatusText(const std::string& text) override;
    void SetProgress(int nPosition) override;
    void StepProgress() override;
    void OpenAnimation(int nClipId) override;
    void ShowAnimationFrame(int nPicture) override;
    void CloseAnimation() override;
    void ShowWarning(const std::string& text, const std::string& caption) override;
    void PostRunFinished(const LcdOutcome& outcome) override;
    void ClearReport() override;
    void EnableInputs(bool bEnable) override;
    void AddFolderToHistory(const std::string& folder) override;

    std::string log;
    std::string status;
    LcdStatusColours colours = STATUS_NORMAL;
    std::vector<std::string> statusTexts;  // every text the status line showed, in order
    int progress = 0;
    int steps = 0;
    int openClip = 0;  // 0 when no clip is loaded
    std::vector<ClipPicture> pictures;
    std::vector<std::string> warnings;  // "caption: text"
    std::optional<LcdOutcome> finished;
    std::vector<std::string> history;
};
