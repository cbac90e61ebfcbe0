#pragma once

#include "panels/resources/muresourcepanel.h"

// The body of the embed picker: the HTML resources and SVG images an HTML
// widget can show.
class MUEmbedResourcePanel : public MUResourcePanel
{
    Q_OBJECT
public:
    explicit MUEmbedResourcePanel(QWidget *pParent = nullptr);

    void updateResourceType() override;
    bool updateResourcesList() override;
    void onAddFromFile() override;
    void onAdd() override;
};

// The body of the code picker: the project's script, style-sheet and HTML
// files (none linked by URL), several chosen at a time.
class MUCodeResourcePanel : public MUResourcePanel
{
    Q_OBJECT
public:
    explicit MUCodeResourcePanel(QWidget *pParent = nullptr);

    void updateResourceType() override;
    bool updateResourcesList() override;
    void onAddFromFile() override;
    void onAdd() override;
};
