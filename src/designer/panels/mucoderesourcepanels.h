#pragma once

#include "panels/muresourcepanel.h"

// The body of the embed picker: the HTML resources and SVG images an HTML
// widget can show.
class MUEmbedResourcePanel : public MUResourcePanel
{
    Q_OBJECT
public:
    explicit MUEmbedResourcePanel(QWidget *pParent = nullptr);
    ~MUEmbedResourcePanel() override;

    void updateResourceType() override;
    bool updateResourcesList() override;
    void connectSignals() override;
    void disconnectSignals() override;

protected slots:
    void onAddFromFile();
    void onAdd();

private:
    QList<QMetaObject::Connection> m_lsOwnConnections;
};

// The body of the code picker: the project's script, style-sheet and HTML
// files (none linked by URL), several chosen at a time.
class MUCodeResourcePanel : public MUResourcePanel
{
    Q_OBJECT
public:
    explicit MUCodeResourcePanel(QWidget *pParent = nullptr);
    ~MUCodeResourcePanel() override;

    void updateResourceType() override;
    bool updateResourcesList() override;
    void connectSignals() override;
    void disconnectSignals() override;

protected slots:
    void onAddFromFile();
    void onAdd();

private:
    QList<QMetaObject::Connection> m_lsOwnConnections;
};
