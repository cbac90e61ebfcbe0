#pragma once

#include "ui_muspritesheetgenerator.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

class MUDocument;
class MUElement;
class MUImage;
class MUSpriteSheetFrame;
class MUSpriteSheetsCanvas;
class QStringListModel;
class QTimer;

// "Define Sprite Tiles": cuts the picture of an image element into frames,
// either a regular grid (rows, columns, margins, padding) or a free list of
// rectangles drawn on the sheet, previews them as a loop at a chosen
// duration or frame rate, and on OK turns them into the element's sprite
// animation in every responsive layout, one undo step "Create Sprite
// Animation". Made once by the image page and reused; every showing starts
// over in grid mode with one row and one column.
class MUSpriteSheetGenerator : public QDialog, public Ui_VEXSpriteSheetsGeneratorUI
{
    Q_OBJECT

public:
    enum SpriteMode { ModeGrid = 0, ModeCustom = 1 };

    // Longest duration the dialog offers, in ms (just under ten hours).
    static constexpr int kMaxDuration = 35999000;
    static constexpr double kMaxFPS = 500.0;
    static constexpr double kDefaultFPS = 24.0;

    explicit MUSpriteSheetGenerator(QWidget *pParent);
    ~MUSpriteSheetGenerator() override;

    // What the image page's "Create Sprite Sheet" button runs: pauses the
    // document and, when the first selected element is an image, opens the
    // page's tool window-modal on it without waiting. The tool is made on
    // first use as a child of pPage and kept in rpDialog for later clicks.
    // Returns the tool shown, or null when nothing was opened.
    static MUSpriteSheetGenerator *showForImagePage(QWidget *pPage, MUDocument *pDocument,
                                                    const QList<MUElement *> &lsSelected,
                                                    QPointer<MUSpriteSheetGenerator> &rpDialog);

    void setDocument(MUDocument *pDocument);
    // Takes the element's picture as the sheet; without a document (or its
    // resource manager) nothing is taken.
    void setImage(MUImage *pImage);

    MUDocument *getDocument() const;
    MUImage *getImage() const;
    const QPixmap &getPixmap() const { return m_pixSheet; }
    MUSpriteSheetFrame *getCurrentFrame() const { return m_pCurrentFrame; }
    const QList<MUSpriteSheetFrame *> &getDefaultSpriteFrames() const { return m_lsDefaultFrames; }
    const QList<MUSpriteSheetFrame *> &getCustomSpriteFrames() const { return m_lsCustomFrames; }
    int getSpriteMode() const { return m_nSpriteMode; }
    int getAnimDuration() const { return m_nDuration; }
    double getFPS() const { return m_dFPS; }
    bool isPreviewingAnimation() const { return m_pPreviewingFrame != nullptr; }
    MUSpriteSheetFrame *getPreviewingFrame() const { return m_pPreviewingFrame; }
    MUSpriteSheetsCanvas *getCanvas() const { return m_pCanvas; }
    QTimer *getPreviewTimer() const { return m_pTimer; }

    // Builds the sprite animation from the frames of the current mode
    // (muspritesheetanimation.cpp) and resets the dialog. Does nothing
    // without a document, scene or timeline, or without frames.
    void createSpriteAnimation();

    // Key time of the frame at nIndex at dFPS frames per second, in ms.
    static qint64 frameKeyTime(int nIndex, double dFPS);

public slots:
    void onChangeSpriteMode();
    void updateFrameDefaultSprite();
    void resetSpriteSheets();
    void createNewFrame();
    void removeCurrentFrame();
    void updateCurrentFrame();
    void updateCurrentFrameProps();
    void ensureFrameVisible(MUSpriteSheetFrame *pFrame);
    void onXFrameChanged(int nValue);
    void onYFrameChanged(int nValue);
    void onWidthFrameChanged(int nValue);
    void onHeightFrameChanged(int nValue);
    void onAnimDurationChanged();
    void onFPSChanged();
    void startAnimation();
    void playAnimation();
    void stopAnimation();
    void updateRemoveButtonState();
    void accept() override;

protected:
    void closeEvent(QCloseEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    void connectSignalFrameChanged();
    void disconnectSignalFrameChanged();
    void reloadListViewFrames();
    void updateAnimDuration();
    // Puts the duration and rate into their boxes and sets the timer.
    void showDurationAndRate();
    // The duration of nFrames frames at the present rate, capped at the
    // longest duration (the rate then follows), shown.
    void setDurationFromRate(int nFrames);
    const QList<MUSpriteSheetFrame *> &currentModeFrames() const;
    int frameCount() const { return currentModeFrames().size(); }
    void stepPreview();
    void setPreviewControlsEnabled(bool bEnabled);
    void setSpinValueQuietly(QSpinBox *pBox, int nValue);
    // One axis of the grid: the sheet's length along it, the boxes of the
    // frame count, the two margins and the padding between frames, and the
    // values last accepted from them.
    struct GridAxis {
        int nSheet;
        QSpinBox *pCount;
        QSpinBox *pStart;
        QSpinBox *pEnd;
        QSpinBox *pPadding;
        int &rCount;
        int &rStart;
        int &rEnd;
        int &rPadding;
    };
    // The frame length along the axis. A frame below the minimum pulls the
    // box pTrigger back to the nearest value that fits; else the boxes'
    // values are accepted.
    int fitGridAxis(const GridAxis &axis, QObject *pTrigger);
    void clearDefaultFrames();
    void clearCustomFrames();
    QRect sheetRect() const { return QRect(QPoint(0, 0), m_pixSheet.size()); }

    QPointer<MUDocument> m_pDocument;
    QPointer<MUImage> m_pImage;
    QPixmap m_pixSheet;
    int m_nSpriteMode = ModeGrid;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_nMarginTop = 0;
    int m_nMarginLeft = 0;
    int m_nMarginBottom = 0;
    int m_nMarginRight = 0;
    int m_nHPadding = 0;
    int m_nVPadding = 0;
    QList<MUSpriteSheetFrame *> m_lsDefaultFrames;
    QList<MUSpriteSheetFrame *> m_lsCustomFrames;
    MUSpriteSheetFrame *m_pCurrentFrame = nullptr;
    int m_nDuration = 1;
    double m_dFPS = kDefaultFPS;
    QTimer *m_pTimer = nullptr;
    int m_nPreviewIndex = 0;
    MUSpriteSheetFrame *m_pPreviewingFrame = nullptr;
    int m_nSavedHScroll = 0;
    int m_nSavedVScroll = 0;
    QStringListModel *m_pFrameNames = nullptr;
    MUSpriteSheetsCanvas *m_pCanvas = nullptr;
    QList<QMetaObject::Connection> m_lsFrameConnections;
};
