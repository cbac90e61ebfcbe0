#pragma once

#include <QDialog>

#include <functional>

class MUResource;
class MUResourceManager;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

// The form of the HTML widget dialog.
class Ui_AddIframeDialogUI
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QRadioButton *m_pURLRb = nullptr;
    QRadioButton *m_pResourceRb = nullptr;
    QLabel *m_pURLLabel = nullptr;
    QLineEdit *m_pInputURL = nullptr;
    QLineEdit *m_pResouceNameLineEdit = nullptr;
    QPushButton *m_pFromResourcesBtn = nullptr;
    QLabel *m_pWidthLabel = nullptr;
    QSpinBox *m_pSpinWidth = nullptr;
    QLabel *m_pHeightLabel = nullptr;
    QSpinBox *m_pSpinHeight = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;

    void setupUi(QDialog *pDialog);
    void retranslateUi(QDialog *pDialog);
};

// Chooses what an HTML widget shows, a web address or an HTML resource of
// the project, and for a new widget its size. It checks nothing: OK hands
// back the fields as they stand. The canvas (insertion) and the inspector
// (changing the address) open it.
//
// Test seam: while a responder is set, run() shows nothing; the responder
// works the dialog through its widgets and answers whether OK was pressed.
class MUAddIframeDialog : public QDialog
{
    Q_OBJECT

public:
    // The embed-resource picker: the chosen resource, null when cancelled.
    // Installed by the resource pickers; without one, From Resources is off.
    using ResourcePicker = std::function<MUResource *(QWidget *pParent, MUResourceManager *pManager)>;
    using Responder = std::function<bool(MUAddIframeDialog &dialog)>;

    MUAddIframeDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUAddIframeDialog() override;

    void setResourceManager(MUResourceManager *pManager) { m_pResourceManager = pManager; }
    MUResourceManager *getResourceManager() const { return m_pResourceManager; }
    // Editing a widget that shows a resource or an address: the size fields
    // stay hidden.
    void init(MUResource *pResource);
    void init(const QString &strUrl);

    int getWidth() const;
    int getHeight() const;
    QString getUrl() const;
    MUResource *getResource() const { return m_pResource; }
    bool isResourceUrl() const;

    // Modal run, or the responder's answer.
    int run();
    static void setResponder(Responder fnResponder);
    static void setResourcePicker(ResourcePicker fnPicker);
    static bool hasResourcePicker();

    Ui_AddIframeDialogUI *form() { return &m_ui; }

public slots:
    void onTypeChange();
    void onFromResources();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void hideSizeFields();

    Ui_AddIframeDialogUI m_ui;
    MUResourceManager *m_pResourceManager = nullptr;
    MUResource *m_pResource = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};
