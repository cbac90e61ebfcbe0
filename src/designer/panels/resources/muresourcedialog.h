#pragma once

#include "model/resources/muresource.h"
#include "model/util/isingleton.h"

#include <QDialog>
#include <QList>

class MUCodeResourcePanel;
class MUEmbedResourcePanel;
class MUResourcePanel;
class QPushButton;

// The three resource pickers: a resources panel in picker form above OK and
// Cancel, one instance each for the plugin's lifetime, asked through a
// static query that runs it modally. Panels keep their filter, view mode
// and selection between queries.

// Any resource of one type, which the caller fixes.
class MUResourceDialog : public QDialog, public ISingleton<MUResourceDialog>
{
    Q_OBJECT
    friend class ISingleton<MUResourceDialog>;

public:
    MUResourceDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUResourceDialog() override;

    // The chosen resource, or pCurrent when the author cancelled.
    static MUResource *getResource(MUResource::ResourceType eType, MUResource *pCurrent);

    MUResourcePanel *panel() const { return m_pPanel; }
    QPushButton *okButton() const { return m_pOkButton; }

private slots:
    void onSelectionChanged();

private:
    static MUResourceDialog *createSingletonInstance();

    MUResourcePanel *m_pPanel = nullptr;
    QPushButton *m_pOkButton = nullptr;
};

// An HTML resource or SVG image for an HTML widget to show.
class MUEmbedResourceDialog : public QDialog, public ISingleton<MUEmbedResourceDialog>
{
    Q_OBJECT
    friend class ISingleton<MUEmbedResourceDialog>;

public:
    MUEmbedResourceDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUEmbedResourceDialog() override;

    // Null when cancelled.
    static MUResource *getResource();

    MUEmbedResourcePanel *panel() const { return m_pPanel; }
    QPushButton *okButton() const { return m_pOkButton; }

private slots:
    void onSelectionChanged();

private:
    static MUEmbedResourceDialog *createSingletonInstance();

    MUEmbedResourcePanel *m_pPanel = nullptr;
    QPushButton *m_pOkButton = nullptr;
};

// Script, style-sheet and HTML files, several at once.
class MUCodeResourceDialog : public QDialog, public ISingleton<MUCodeResourceDialog>
{
    Q_OBJECT
    friend class ISingleton<MUCodeResourceDialog>;

public:
    MUCodeResourceDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUCodeResourceDialog() override;

    // Empty when cancelled.
    static QList<MUResource *> getResource();

    MUCodeResourcePanel *panel() const { return m_pPanel; }
    QPushButton *okButton() const { return m_pOkButton; }

private slots:
    void onSelectionChanged();

private:
    static MUCodeResourceDialog *createSingletonInstance();

    MUCodeResourcePanel *m_pPanel = nullptr;
    QPushButton *m_pOkButton = nullptr;
};
