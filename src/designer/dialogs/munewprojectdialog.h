#pragma once

#include "core/icreatedocumentdlg.h"

#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The dialog that names a project and the folder that will hold it. The full
// form also sets the stage size, the number of blank scenes and responsive
// mode; the reduced form (saving under another name, importing a package)
// shows only the name and the location.
//
// Every project lives in a folder named after it: location/name/name.murel.
//
// Test seam: while a responder is set, run() shows nothing; the responder
// fills the dialog through its setters and answers whether OK was pressed,
// after which the dialog's own acceptance checks run as for a person.
class MUNewProjectDialog : public ICreateDocumentDlg
{
    Q_OBJECT

public:
    using Responder = std::function<bool(MUNewProjectDialog &dialog)>;

    explicit MUNewProjectDialog(QWidget *parent);
    // The save-as form: name and location only; the location is strLocation,
    // or the last-used project folder when that is empty.
    MUNewProjectDialog(QWidget *parent, const QString &strTitle, const QString &strName, const QString &strLocation);
    ~MUNewProjectDialog() override;

    // Shows the dialog modally, or asks the responder; QDialog::Accepted
    // only when the acceptance checks passed.
    int run() override;

    static void setResponder(Responder fnResponder);
    static bool hasResponder();

    QString getDocumentFileName() const override;
    int getWidth() const override;
    int getHeight() const override;
    int getBlankSceneNum() const override;
    bool isInitResponsive() const override;

    QString getProjectName() const;
    void setProjectName(const QString &strName);
    QString getLocation() const;
    void setLocation(const QString &strLocation);
    void setUseAsDefault(bool bUse);
    void setStageSize(int nWidth, int nHeight);
    void setBlankSceneNum(int nScenes);
    void setInitResponsive(bool bResponsive);
    bool isReduced() const { return m_bReduced; }

    // When set, an existing project of the chosen name is not removed on
    // OK: the caller replaces it once its new project is complete
    // (replacesProject() says whether there is one). Nor is the location
    // stored as the default: defaultLocation() is the one to store then.
    void setReplaceLater(bool bLater) { m_bReplaceLater = bLater; }
    bool replacesProject() const { return m_bReplacesProject; }
    // The location "Use as default location" asked for on OK, or empty.
    QString defaultLocation() const { return m_strDefaultLocation; }
    // The folders that OK made (the project's folder, a location that was
    // missing), innermost first.
    QStringList madeFolders() const { return m_lsMadeFolders; }

public slots:
    void accept() override;
    void onEditingNameFinished();
    // nId indexes the preset sizes 0 to 6; any other id keeps the last one.
    void onPresetSize(int nId);
    void onEnableResponsive();
    void onPresetSizeChanged(QAction *pAction);
    // Starts in the stored project location, not in the folder typed.
    void onBrowseLocation();
    void onShowBreakpointsList();

private:
    void buildForm();
    // Gives the dialog the height of its shown rows (and at least the form's
    // width), so that it neither grows when shown nor keeps empty space.
    void fitToRows();
    bool checkOpeningDocument(const QString &strPath) const;

    QLineEdit *m_pLineEditName = nullptr;
    QLineEdit *m_pLineEditLocation = nullptr;
    QCheckBox *m_bCheckboxUseAsDefault = nullptr;
    QSpinBox *m_pWidthSpinbox = nullptr;
    QSpinBox *m_pHeightSpinbox = nullptr;
    QSpinBox *m_pBlankSceneSpinbox = nullptr;
    QCheckBox *m_pCheckboxResponsive = nullptr;
    QPushButton *m_pBreakpointsButton = nullptr;
    QPushButton *m_pPresetButton = nullptr;
    QLabel *m_pWidthLabel = nullptr;
    QLabel *m_pHeightLabel = nullptr;
    QLabel *m_pSizeLabel = nullptr;
    QLabel *m_pBlankScenLabel = nullptr;
    // The size and responsive rows, hidden whole in the reduced form.
    QWidget *m_pSizeRow = nullptr;
    QWidget *m_pResponsiveRow = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;
    QAction *m_pBrowseAction = nullptr;
    int m_nPresetWidth = 800;
    int m_nPresetHeight = 600;
    bool m_bReduced = false;
    bool m_bReplaceLater = false;
    bool m_bReplacesProject = false;
    QStringList m_lsMadeFolders;
    QString m_strDefaultLocation;
};
