#pragma once

#include "model/elements/mubackground.h"
#include "model/resources/muresource.h"
#include "ui_imagefillpaneui.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class MUDocument;

// The image of an image fill, over the transparency checkerboard.
class MUImageFillPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MUImageFillPreviewWidget(QWidget* parent = nullptr);

    void setPreviewPixmap(const QPixmap& pixmap);
    bool hasPreview() const { return !m_icon.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

// Chooses an image fill: a resource of the project, an image file on disk
// or how the image fills its box. It only reports; the page acts. Nothing
// acts before the first setImageFillType(), which every refresh calls.
class MUImageFillPanel : public QWidget, public Ui::ImageFillPaneUI
{
    Q_OBJECT
public:
    // Picks a resource of a type with the current one preselected; returns
    // the chosen resource, or the current one when cancelled. The resources
    // panel installs its dialog here; until then "From Resources" is off.
    using ResourcePicker = std::function<MUResource*(MUResource::ResourceType, MUResource* pCurrent)>;
    static void setResourcePicker(ResourcePicker picker);
    static bool hasResourcePicker();

    explicit MUImageFillPanel(QWidget* parent = nullptr);
    ~MUImageFillPanel() override;

    void setDocument(MUDocument* pDocument) { m_pDocument = pDocument; }
    void setCurrentResource(MUResource* pResource);
    MUResource* currentResource() const { return m_pCurrentResource; }
    // Shows a fill type without reporting it; -1 selects no entry.
    void setImageFillType(MUBackground::ImageFillType eFillType);
    void connectValueChangedSignals();
    void disconnectValueChangedSignals();
    MUImageFillPreviewWidget* previewWidget() const { return m_pPreview; }

signals:
    void imageAdded(QString strFileName);
    void resourceChanged(MUResource* pImageResource);
    void imageFillTypeChanged(MUBackground::ImageFillType eFillType);

private slots:
    void onSelectImageFromFile();
    void onSelectImageFromLibrary();
    void onImageFillTypeChanged(int nIndex);

private:
    int m_nFillType = -1;
    MUImageFillPreviewWidget* m_pPreview;
    MUDocument* m_pDocument = nullptr;
    MUResource* m_pCurrentResource = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};
