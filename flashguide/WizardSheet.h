#pragma once

#include <QDialog>
#include <QIcon>
#include <string>

#include "flashguide/StepPages.h"

class QLabel;
class QPushButton;
class QStackedWidget;

// Buttons of the wizard, by control id.
enum : int {
    ID_WIZBACK = 12323,
    ID_WIZNEXT = 12324,
    ID_WIZFINISH = 12325,  // the Finish button, here "&Skip >>"
    IDCANCEL_WIZ = 2,
    IDHELP_WIZ = 9,
};

// Which buttons a page offers (PostWizardButtons).
enum : int {
    PSWIZB_BACK = 1,
    PSWIZB_NEXT = 2,
    PSWIZB_FINISH = 4,          // Skip shown and enabled
    PSWIZB_DISABLEDFINISH = 8,  // Skip shown, disabled
};

// The guide's window: a wizard with a header (the step's title and subtitle and the model
// badge), the six step pages, and Back, Next, Skip and Cancel. It keeps no settings of its own.
class CWizardSheet final : public QDialog {
    Q_OBJECT

  public:
    // How the guide was started: the text after the program's name, and the program's path.
    CWizardSheet(const std::string& commandTail, const std::string& programPath);
    ~CWizardSheet() override;

    // The program file's base name, which the guide's message boxes carry as their caption.
    QString ApplicationName() const;

    int GetActiveIndex() const;
    int GetPageCount() const;
    CBasePage* GetActivePage() const;
    CBasePage* GetPage(int nIndex) const;
    void SetActivePage(int nIndex);
    // Sets the buttons once the current page change is complete.
    void PostWizardButtons(int nFlags);
    void SetCancelCaption(const QString& caption);

    // A path from the guide's ini file, made absolute; the default where the file, the section or
    // the key is missing or the value is empty.
    std::string ReadIniPath(const std::string& section, const std::string& key,
                            const std::string& defaultValue) const;

    // The answer to the system's power broadcasts: a refusal while a loader runs, else yes.
    qintptr OnPowerBroadcast(quintptr wParam, qintptr lParam) const;

    // While a loader runs the window is out of the way, and back when it has ended.
    void HideWhileLoaderRuns();
    void ShowAfterLoader();

    // Handlers, public so that tests can drive them as the buttons do.
    void OnBack();
    void OnNext();
    void OnSkip();
    void OnCancel();

    void reject() override;

    const std::string m_strIniFile;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

  private:
    QWidget* MakeHeader();
    QWidget* MakeButtons();

    CStep01Page m_step01;
    CStep02Page m_step02;
    CStep04Page m_step04;
    CStep05Page m_step05;
    CStep07Page m_step07;
    CStep08Page m_step08;
    QIcon m_hIcon;

    const std::string m_strProgramPath;
    QStackedWidget* m_pages;
    QLabel* m_title;
    QLabel* m_subTitle;
};
