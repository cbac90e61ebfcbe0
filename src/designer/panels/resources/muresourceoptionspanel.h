#pragma once

#include <QWidget>

class MUDocument;
class MUOtherResource;
class QAction;
class QCheckBox;
class QVBoxLayout;

// Under the resources list: whether the one selected script or style sheet
// is included in the exported page's <head>. Showing a resource changes
// nothing; the author's toggle is one undoable "Change Resource Inclusion".
class MUResourceOptionsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MUResourceOptionsPanel(QWidget *parent = nullptr);
    ~MUResourceOptionsPanel() override;

    // Neither is owned. setResource sets the box to the resource's flag.
    void setResource(MUOtherResource *pResource);
    MUOtherResource *getResource() const { return m_pResource; }
    void setDocument(MUDocument *pDocument) { m_pDocument = pDocument; }
    MUDocument *getDocument() const { return m_pDocument; }

    QCheckBox *includeBox() const { return m_pIncludeCB; }

private slots:
    void onIncludeFile();

private:
    void retranslateUi();

    QAction *m_pActIncludeFile = nullptr;
    QVBoxLayout *m_pLayout = nullptr;
    QCheckBox *m_pIncludeCB = nullptr;
    MUDocument *m_pDocument = nullptr;
    MUOtherResource *m_pResource = nullptr;
    QMetaObject::Connection m_connToggled;
};
