#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class CWizardSheet;
class QLabel;

// What every page of the guide does: its header, its buttons on entering, the abort question,
// Skip, and on the pages that start a loader, the start and the wait for its end.
class CBasePage : public QWidget {
    Q_OBJECT

  public:
    // Results of OnWizardNext.
    static constexpr int NEXT_PAGE = 0;
    static constexpr int STAY = -1;

    // The page of guide step nStep, laid out from dialog template nTemplate; its header strings
    // are the step's title and subtitle from the string table.
    CBasePage(CWizardSheet& sheet, int nTemplate, int nStep);

    const QString& HeaderTitle() const { return m_strHeaderTitle; }
    const QString& HeaderSubTitle() const { return m_strHeaderSubTitle; }

    // Sets the sheet's buttons for this page; always true.
    virtual bool OnSetActive();
    // True lets the sheet close; on any page but the last the operator is asked first.
    virtual bool OnQueryCancel();
    // NEXT_PAGE, or STAY when the page's loader could not be started.
    virtual int OnWizardNext();
    // Skip: shows the page after this one; the sheet never closes through it, so always false.
    virtual bool OnWizardFinish();

    bool m_bLoaderRunning = false;  // while a loader started from this page runs
    std::string m_strExeFile;       // the loader this page starts, made absolute
    bool m_bLaunchLoader = false;   // this page's Next starts a loader

  protected:
    CWizardSheet& Sheet() { return m_sheet; }
    // The page's pictures are painted when it is first shown.
    void showEvent(QShowEvent* event) override;

  private:
    CWizardSheet& m_sheet;
    QString m_strHeaderTitle;
    QString m_strHeaderSubTitle;
    // The pictures still showing their placeholders, with their resource numbers.
    std::vector<std::pair<QLabel*, int>> m_unpaintedPictures;
};
