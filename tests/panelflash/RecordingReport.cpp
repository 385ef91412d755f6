/*
 * Implements the report interface by storing each call's effect in public fields that a test reads
 * afterwards. SetStatus writes both the status line and the log, with an optional line break,
 * while SetStatusText touches only the status line; both append to statusTexts. Each picture is
 * tagged with the clip last opened, or 0 once the clip is closed.
 */
#include "tests/panelflash/RecordingReport.h"

#include <algorithm>

void RecordingReport::AppendLog(const std::string& text) {
    log += text;
}

void RecordingReport::SetStatus(const std::string& text, bool bLineBreak, LcdRgb crText,
                                LcdRgb crBackground) {
    status = text;
    statusTexts.push_back(text);
    colours = {crText, crBackground};
    log += text;
    if (bLineBreak)
        log += "\n";
}

void RecordingReport::SetStatusText(const std::string& text) {
    status = text;
    statusTexts.push_back(text);
}

void RecordingReport::SetProgress(int nPosition) {
    progress = nPosition;
}

// Counts every call even at the cap: from 99, two calls raise steps by 2 and leave progress at
// 100.
void RecordingReport::StepProgress() {
    ++steps;
    progress = std::min(progress + 1, 100);
}

void RecordingReport::OpenAnimation(int nClipId) {
    openClip = nClipId;
}

void RecordingReport::ShowAnimationFrame(int nPicture) {
    pictures.push_back({openClip, nPicture});
}

void RecordingReport::CloseAnimation() {
    openClip = 0;
}

void RecordingReport::ShowWarning(const std::string& text, const std::string& caption) {
    warnings.push_back(caption + ": " + text);
}

void RecordingReport::PostRunFinished(const LcdOutcome& outcome) {
    finished = outcome;
}

// Resets only progress, status, colours and log; statusTexts, steps, pictures, warnings, finished
// and history keep what earlier runs left.
void RecordingReport::ClearReport() {
    progress = 0;
    status.clear();
    colours = STATUS_NORMAL;
    log.clear();
}

void RecordingReport::EnableInputs(bool) {}

void RecordingReport::AddFolderToHistory(const std::string& folder) {
    history.push_back(folder);
}

// Lets gtest print an outcome's three parts in a failed comparison instead of raw bytes.
void PrintTo(const LcdOutcome& outcome, std::ostream* out) {
    *out << "{step " << outcome.step << ", link error " << outcome.nLinkError << ", \""
         << outcome.strDetail << "\"}";
}
