#pragma once

#include <QDialog>
#include <QIcon>
#include <string>

#include "coreflash/engine/LoadReporter.h"
#include "coreflash/engine/LoadSequence.h"
#include "coreflash/engine/MainCpuLink.h"
#include "platform/Clock.h"
#include "platform/midi/MidiService.h"
#include "platform/qt/SettingsStore.h"
#include "platform/qt/WindowServingClock.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Coreflash's one window: the two ports, the image file, and the Load button that runs the whole
// Main CPU update on this window's own thread, reporting through the status line and the bar.
class CCoreflashDlg final : public QDialog, public CLoadReporter {
    Q_OBJECT

  public:
    CCoreflashDlg(vx9kr::midi::MidiService& service, vx9kr::Clock& clock,
                  vx9kr::SettingsStore& settings, QWidget* parent = nullptr);
    ~CCoreflashDlg() override;

    // Handlers, public so that tests can drive them as the buttons and the menu do.
    void OnBrowse();
    // Runs the whole update; the status line shows how it ended, and the outcome goes back to
    // the caller. The window itself decides nothing by it: the Load button comes back after every
    // outcome, and the settings are saved only when the window closes.
    LoadOutcome OnLoad();
    void OnCancel();
    void OnSysCommand(unsigned nId);
    bool IsLoading() const;

    // CLoadReporter: on this window's thread only.
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(std::uint16_t nUpper) override;
    void SetProgressPos(int nPosition) override;
    void StepProgress() override;
    void PumpMessages() override;

    void reject() override;

  signals:
    // After each load, with its outcome, for whoever keeps a record of the loads.
    void loadFinished(LoadOutcome outcome);

  protected:
    void closeEvent(QCloseEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

  private:
    void OnInitDialog();
    void OnClose();
    // Controls into members (true) or members into controls (false).
    void DoDataExchange(bool bSaveAndValidate);
    void FillPortList(QComboBox& list, const std::vector<vx9kr::midi::PortInfo>& ports);
    // Makes each list the buddy of the label before it. The port lists' labels carry no mnemonic,
    // so the template gives them none; but a screen reader names a list by its current entry and
    // reaches its label only through the buddy.
    void LabelLists();
    // Puts "&About...." where the platform lets the operator reach it: the system menu, or the
    // window's own context menu where there is none.
    void AddAboutEntry(const QString& text);

    QLabel* m_stStatus;
    QProgressBar* m_progress;
    QLineEdit* m_edFile;
    QIcon m_hIcon;
    vx9kr::WindowServingClock m_clock;
    CMainCpuLink m_link;
    CLoadSequence m_sequence;
    QComboBox* m_cbOut;
    QComboBox* m_cbIn;
    int m_nOut = -1;
    int m_nIn = -1;
    std::string m_strFile;

    vx9kr::midi::MidiService& m_service;
    vx9kr::SettingsStore& m_settings;
    QPushButton* m_btLoad;
};
