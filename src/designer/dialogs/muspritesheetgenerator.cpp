/*
 * Cuts a sheet image into frames, either on a regular grid or one by one by hand, previews them on
 * a timer and has them turned into an animation on accept. The grid boxes lead to a full rebuild
 * of the grid frames, while the frame boxes edit the selected custom frame, whose change signal
 * writes the limited values back. The mode decides which of the two frame lists counts for
 * duration, preview and result. The stored rate and duration are shared by both modes. Document
 * and image must be set before the dialog is shown, because showing it resets the boxes and builds
 * the grid from the loaded sheet.
 */
#include "dialogs/muspritesheetgenerator.h"

#include "dialogs/muspritesheetframe.h"
#include "dialogs/muspritesheetscanvas.h"
#include "model/document/mudocument.h"
#include "model/elements/muimage.h"
#include "model/resources/muresourcemanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMin = MUSpriteSheetFrame::kMinSize;

// Duration in ms of n frames at dFPS, truncated, in 64 bits: a grid may
// hold millions of frames.
qint64 durationOf(int nFrames, double dFPS)
{
    // Seven frames at 12 fps last 583.33 ms, which becomes 583.
    return static_cast<qint64>(std::trunc(static_cast<double>(nFrames) * 1000.0 / dFPS));
}

} // namespace

MUSpriteSheetGenerator::MUSpriteSheetGenerator(QWidget *pParent)
    : QDialog(pParent)
{
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_pTimer = new QTimer(this);
    // Only a starting value: showDurationAndRate() replaces it as soon as there are frames.
    m_pTimer->setInterval(100);
    m_pFrameNames = new QStringListModel(this);
    m_pFrameslsView->setModel(m_pFrameNames);
    // A view does not delete the selection model it is given a replacement for, so the old one is
    // deleted here. The selection connections further down attach to the model object and must
    // therefore come after this swap.
    QItemSelectionModel *pOldSelection = m_pFrameslsView->selectionModel();
    m_pFrameslsView->setSelectionModel(new QItemSelectionModel(m_pFrameNames, this));
    delete pOldSelection;
    m_pCanvas = new MUSpriteSheetsCanvas(this);
    m_pScrollArea->setWidget(m_pCanvas);
    m_pCustomModeWidget->hide();

    connect(m_pPlayAnimationBtn, &QPushButton::clicked, this, &MUSpriteSheetGenerator::startAnimation);
    connect(m_pTimer, &QTimer::timeout, this, &MUSpriteSheetGenerator::playAnimation);
    connect(m_pStopAnimationBtn, &QPushButton::clicked, this, &MUSpriteSheetGenerator::stopAnimation);
    connect(m_pDefaultSpriteRadioBtn, &QRadioButton::clicked, this, &MUSpriteSheetGenerator::onChangeSpriteMode);
    connect(m_pCustomSpriteRadioBtn, &QRadioButton::clicked, this, &MUSpriteSheetGenerator::onChangeSpriteMode);
    // All eight boxes share one slot, which asks sender() which of them changed so that it can
    // pull back that one.
    for (QSpinBox *pBox : {m_pRowSpinBox, m_pColumnSpinBox, m_pMarginTopSpinBox, m_pMarginBottomSpinBox,
                           m_pMarginLeftSpinBox, m_pMarginRightSpinBox, m_pHPaddingSpritesSpinBox,
                           m_pVPaddingSpritesSpinBox})
        connect(pBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &MUSpriteSheetGenerator::updateFrameDefaultSprite);
    connect(m_pAddFrameBtn, &QPushButton::clicked, this, &MUSpriteSheetGenerator::createNewFrame);
    connect(m_pRemoveFrameBtn, &QPushButton::clicked, this, &MUSpriteSheetGenerator::removeCurrentFrame);
    QItemSelectionModel *pSelection = m_pFrameslsView->selectionModel();
    connect(pSelection, &QItemSelectionModel::selectionChanged, this, &MUSpriteSheetGenerator::updateRemoveButtonState);
    connect(pSelection, &QItemSelectionModel::selectionChanged, this, &MUSpriteSheetGenerator::updateCurrentFrame);
    connect(pSelection, &QItemSelectionModel::selectionChanged, m_pCanvas, QOverload<>::of(&QWidget::update));
    // Slots run in the order they were connected: the preview stops first, then the reset deletes
    // the frames it was showing, then the dialog closes.
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &MUSpriteSheetGenerator::stopAnimation);
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &MUSpriteSheetGenerator::resetSpriteSheets);
    connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &MUSpriteSheetGenerator::accept);
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &MUSpriteSheetGenerator::reject);
    connectSignalFrameChanged();
}

// The frames have no parent, so the lists must delete them. The connections and the two frame
// pointers go first, so that nothing still refers to a frame while it is deleted.
MUSpriteSheetGenerator::~MUSpriteSheetGenerator()
{
    disconnectSignalFrameChanged();
    m_pCurrentFrame = nullptr;
    m_pPreviewingFrame = nullptr;
    clearDefaultFrames();
    clearCustomFrames();
}

// Opens the dialog for the first selected element, or returns null if that is not an image or the
// document has no resource manager. The document is paused even when null is returned. An existing
// dialog is used again; the QPointer turns null when the page deletes it, and the next call then
// creates a new one.
MUSpriteSheetGenerator *MUSpriteSheetGenerator::showForImagePage(QWidget *pPage, MUDocument *pDocument,
                                                                 const QList<MUElement *> &lsSelected,
                                                                 QPointer<MUSpriteSheetGenerator> &rpDialog)
{
    if (!pDocument)
        return nullptr;
    pDocument->pause();
    if (!pDocument->getResourceManager())
        return nullptr;
    auto *pImage = lsSelected.isEmpty() ? nullptr : qobject_cast<MUImage *>(lsSelected.first());
    if (!pImage)
        return nullptr;
    if (!rpDialog)
        rpDialog = new MUSpriteSheetGenerator(pPage);
    // The document comes first because setImage() loads the pixmap through its resource manager.
    // open() comes last because showing the dialog builds the grid from that pixmap.
    rpDialog->setDocument(pDocument);
    rpDialog->setImage(pImage);
    rpDialog->open();
    return rpDialog;
}

void MUSpriteSheetGenerator::setDocument(MUDocument *pDocument)
{
    m_pDocument = pDocument;
}

MUDocument *MUSpriteSheetGenerator::getDocument() const
{
    return m_pDocument.data();
}

MUImage *MUSpriteSheetGenerator::getImage() const
{
    return m_pImage.data();
}

void MUSpriteSheetGenerator::setImage(MUImage *pImage)
{
    // Without a resource manager both the old sheet and the old image stay, so the two still
    // belong together.
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return;
    m_pixSheet = pImage ? pManager->loadResouceAsPixmap(pImage->getImageResource()) : QPixmap();
    m_pImage = pImage;
}

// A frame's key stands where the frames before it end: at 12 fps frame 0 is at 0 ms and frame 3 at
// 250 ms. The cap keeps late keys within the longest duration.
qint64 MUSpriteSheetGenerator::frameKeyTime(int nIndex, double dFPS)
{
    return std::min<qint64>(durationOf(nIndex, dFPS), kMaxDuration);
}

const QList<MUSpriteSheetFrame *> &MUSpriteSheetGenerator::currentModeFrames() const
{
    return m_nSpriteMode == ModeGrid ? m_lsDefaultFrames : m_lsCustomFrames;
}

// Connects the frame boxes, the duration and rate boxes and, if there is one, the current frame.
// To switch frames, disconnect, change m_pCurrentFrame, then call this; otherwise the old frame's
// signal stays connected. It drops the earlier connections first, so calling it twice does not
// make slots run twice.
void MUSpriteSheetGenerator::connectSignalFrameChanged()
{
    disconnectSignalFrameChanged();
    m_lsFrameConnections
        << connect(m_pXSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUSpriteSheetGenerator::onXFrameChanged)
        << connect(m_pYSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUSpriteSheetGenerator::onYFrameChanged)
        << connect(m_pWidthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUSpriteSheetGenerator::onWidthFrameChanged)
        << connect(m_pHeightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUSpriteSheetGenerator::onHeightFrameChanged)
        << connect(m_pDurationSpinBox, &QSpinBox::editingFinished, this,
                   &MUSpriteSheetGenerator::onAnimDurationChanged)
        << connect(m_pFPSSpinBox, &QDoubleSpinBox::editingFinished, this, &MUSpriteSheetGenerator::onFPSChanged);
    if (m_pCurrentFrame) {
        m_lsFrameConnections << connect(m_pCurrentFrame, &MUSpriteSheetFrame::spriteFrameChanged, m_pCanvas,
                                        QOverload<>::of(&QWidget::update))
                             << connect(m_pCurrentFrame, &MUSpriteSheetFrame::spriteFrameChanged, this,
                                        &MUSpriteSheetGenerator::updateCurrentFrameProps);
    }
}

void MUSpriteSheetGenerator::disconnectSignalFrameChanged()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsFrameConnections))
        disconnect(connection);
    m_lsFrameConnections.clear();
}

void MUSpriteSheetGenerator::setSpinValueQuietly(QSpinBox *pBox, int nValue)
{
    const QSignalBlocker blocker(pBox);
    pBox->setValue(nValue);
}

void MUSpriteSheetGenerator::clearDefaultFrames()
{
    qDeleteAll(m_lsDefaultFrames);
    m_lsDefaultFrames.clear();
}

void MUSpriteSheetGenerator::clearCustomFrames()
{
    qDeleteAll(m_lsCustomFrames);
    m_lsCustomFrames.clear();
}

void MUSpriteSheetGenerator::onChangeSpriteMode()
{
    // Both radio buttons end up here, so the mode is read from the button state and not from the
    // sender.
    m_nSpriteMode = m_pDefaultSpriteRadioBtn->isChecked() ? ModeGrid : ModeCustom;
    m_pDefaultModeWidget->setVisible(m_nSpriteMode == ModeGrid);
    m_pCustomModeWidget->setVisible(m_nSpriteMode == ModeCustom);
    // The other list may hold a different number of frames, so the duration is worked out again
    // from the stored rate.
    updateAnimDuration();
    m_pCanvas->update();
}

// Rebuilds all grid frames from the boxes. The m_n members hold the last accepted values, and
// fitGridAxis() updates them for each axis. It also runs by direct call from resetSpriteSheets(),
// where the sender is no spin box and the check for unchanged values is skipped, so a new sheet
// gets its grid even if the numbers are the same.
void MUSpriteSheetGenerator::updateFrameDefaultSprite()
{
    QObject *pTrigger = sender();
    const int W = m_pixSheet.width();
    const int H = m_pixSheet.height();
    const int R = m_pRowSpinBox->value();
    const int C = m_pColumnSpinBox->value();
    const int T = m_pMarginTopSpinBox->value();
    const int L = m_pMarginLeftSpinBox->value();
    const int B = m_pMarginBottomSpinBox->value();
    const int Rt = m_pMarginRightSpinBox->value();
    const int Ph = m_pHPaddingSpritesSpinBox->value();
    const int Pv = m_pVPaddingSpritesSpinBox->value();
    const bool bFromBox = pTrigger && pTrigger != this && qobject_cast<QSpinBox *>(pTrigger);
    if (bFromBox && R == m_nRows && C == m_nColumns && T == m_nMarginTop && L == m_nMarginLeft
        && B == m_nMarginBottom && Rt == m_nMarginRight && Ph == m_nHPadding && Pv == m_nVPadding)
        return;

    clearDefaultFrames();
    // The axis carries references to the accepted members, so this call changes m_nColumns, the
    // margins and the padding as well as returning the frame width.
    const int fw = fitGridAxis({W, m_pColumnSpinBox, m_pMarginLeftSpinBox, m_pMarginRightSpinBox,
                                m_pHPaddingSpritesSpinBox, m_nColumns, m_nMarginLeft, m_nMarginRight, m_nHPadding},
                               pTrigger);
    const int fh = fitGridAxis({H, m_pRowSpinBox, m_pMarginTopSpinBox, m_pMarginBottomSpinBox,
                                m_pVPaddingSpritesSpinBox, m_nRows, m_nMarginTop, m_nMarginBottom, m_nVPadding},
                               pTrigger);

    // The loops use the accepted counts, not R and C, which may hold a value that was just pulled
    // back. Frames are added row by row from the left, and that is also their playing order.
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            auto *pFrame = new MUSpriteSheetFrame;
            // The order matters. Without bounds the width would be cut to the minimum, and with
            // the default width of 100 still set, a 32 px frame meant for left 96 on a 128 px
            // sheet would land at 28.
            pFrame->setBoundingRect(sheetRect());
            pFrame->setWidth(fw);
            pFrame->setHeight(fh);
            pFrame->setLeft(m_nMarginLeft + c * (fw + m_nHPadding));
            pFrame->setTop(m_nMarginTop + r * (fh + m_nVPadding));
            m_lsDefaultFrames.append(pFrame);
        }
    }
    updateAnimDuration();
    m_pCanvas->update();
}

// Returns the frame size along one axis and stores the values it accepts. If the frames would fall
// below the minimum, only the box that caused it is pulled back; if the cause lies elsewhere, the
// accepted values stay as they were and the minimum is returned.
int MUSpriteSheetGenerator::fitGridAxis(const GridAxis &axis, QObject *pTrigger)
{
    // Pulled-back values go into their boxes without running this again.
    auto pullBack = [this](QSpinBox *pBox, int &rAccepted, int nValue) {
        // The box's own minimum also bounds the accepted value, so that member and box agree when
        // the formula goes below it.
        rAccepted = std::max(nValue, pBox->minimum());
        setSpinValueQuietly(pBox, rAccepted);
    };
    const int nSheet = axis.nSheet;
    const int nCount = axis.pCount->value();
    const int nStart = axis.pStart->value();
    const int nEnd = axis.pEnd->value();
    const int nPad = axis.pPadding->value();
    // What is left after margins and gaps is shared out, and the remainder stays unused at the
    // end: 100 px with margins of 5 and 5, three frames and padding 4 gives 82 / 3 = 27. The count
    // must be at least 1.
    int nFrame = (nSheet + (1 - nCount) * nPad - (nStart + nEnd)) / nCount;
    if (nFrame < kMin) {
        // Each formula solves the size equation for its own box with frames of 8 px. Twelve frames
        // with padding 2 on 100 px would be 6 px wide, so the count goes back to 102 / 10 = 10. A
        // sheet smaller than one frame falls back to one frame or no margin.
        if (pTrigger == axis.pCount)
            pullBack(axis.pCount, axis.rCount,
                     nSheet < kMin ? 1 : (nSheet + nPad - (nStart + nEnd)) / (nPad + kMin));
        else if (pTrigger == axis.pStart)
            pullBack(axis.pStart, axis.rStart,
                     nSheet < kMin ? 0 : nSheet + (1 - nCount) * nPad - (nEnd + kMin * nCount));
        else if (pTrigger == axis.pEnd)
            pullBack(axis.pEnd, axis.rEnd,
                     nSheet < kMin ? 0 : nSheet + (1 - nCount) * nPad - (nStart + kMin * nCount));
        nFrame = kMin;
    } else {
        axis.rCount = nCount;
        axis.rStart = nStart;
        axis.rEnd = nEnd;
        axis.rPadding = nPad;
    }
    // Padding is handled after the branches above because it builds on the accepted count and
    // margins. Ten frames on 100 px with padding 5 would get 5 px each; the padding becomes 20 / 9
    // = 2 and the frames (100 - 18) / 10 = 8. A single frame has no gap, so its padding is 0,
    // which also avoids dividing by zero.
    if (nFrame <= kMin && pTrigger == axis.pPadding) {
        const int nAccepted = axis.rCount;
        pullBack(axis.pPadding, axis.rPadding,
                 nAccepted < 2 ? 0 : (nSheet - (axis.rStart + kMin * nAccepted + axis.rEnd)) / (nAccepted - 1));
        nFrame = (nSheet - axis.rStart - axis.rEnd - (nAccepted - 1) * axis.rPadding) / nAccepted;
    }
    return nFrame;
}

void MUSpriteSheetGenerator::showDurationAndRate()
{
    const int n = frameCount();
    setSpinValueQuietly(m_pDurationSpinBox, m_nDuration);
    {
        // setSpinValueQuietly() takes only a QSpinBox, so the rate box needs its own blocker.
        const QSignalBlocker blocker(m_pFPSSpinBox);
        m_pFPSSpinBox->setValue(m_dFPS);
    }
    if (n > 0)
        m_pTimer->setInterval(std::max(1, m_nDuration / n));
}

// Call this after the number of frames or the mode changes: the rate is kept and the duration
// follows.
void MUSpriteSheetGenerator::updateAnimDuration()
{
    const int n = frameCount();
    if (n <= 0) {
        m_pDurationWidget->setEnabled(false);
        // Only the boxes change here. The stored rate survives an empty list and applies again
        // once a frame is added.
        setSpinValueQuietly(m_pDurationSpinBox, 1);
        const QSignalBlocker blocker(m_pFPSSpinBox);
        m_pFPSSpinBox->setValue(kDefaultFPS);
        return;
    }
    m_pDurationWidget->setEnabled(true);
    setDurationFromRate(n);
}

void MUSpriteSheetGenerator::setDurationFromRate(int nFrames)
{
    const qint64 nDuration = durationOf(nFrames, m_dFPS);
    // No key time may pass the longest duration: the rate gives way.
    if (nDuration > kMaxDuration) {
        m_nDuration = kMaxDuration;
        // The inverse of durationOf(): at this rate the frames last exactly kMaxDuration. The
        // lowered rate stays, even if frames are removed later.
        m_dFPS = nFrames * 1000.0 / kMaxDuration;
    } else {
        m_nDuration = static_cast<int>(nDuration);
    }
    showDurationAndRate();
}

// Here the duration leads and the rate follows: 10 frames in 500 ms give 20 fps. If that passes
// kMaxFPS, the rate is capped and the duration grows to match. Being connected to editingFinished,
// it does not act on half-typed numbers.
void MUSpriteSheetGenerator::onAnimDurationChanged()
{
    m_nDuration = m_pDurationSpinBox->value();
    const int n = frameCount();
    if (n <= 0)
        return;
    m_dFPS = n * 1000.0 / m_nDuration;
    if (m_dFPS > kMaxFPS) {
        m_dFPS = kMaxFPS;
        m_nDuration = static_cast<int>(std::min<qint64>(durationOf(n, kMaxFPS), kMaxDuration));
    }
    showDurationAndRate();
}

void MUSpriteSheetGenerator::onFPSChanged()
{
    // Stored before the check for frames, so a rate set on an empty list is not lost.
    m_dFPS = m_pFPSSpinBox->value();
    const int n = frameCount();
    if (n <= 0)
        return;
    setDurationFromRate(n);
}

// Adds a custom frame that carries on from the last one: same size, to its right, with the spacing
// of the last two. The first frame takes the default size, cut down to the sheet.
void MUSpriteSheetGenerator::createNewFrame()
{
    const int W = m_pixSheet.width();
    const int H = m_pixSheet.height();
    auto *pFrame = new MUSpriteSheetFrame;
    pFrame->setBoundingRect(sheetRect());
    if (m_lsCustomFrames.isEmpty()) {
        pFrame->setSize(QSize(std::min(pFrame->getWidth(), W), std::min(pFrame->getHeight(), H)));
        pFrame->setPosition(QPoint(0, 0));
    } else {
        const MUSpriteSheetFrame *pLast = m_lsCustomFrames.last();
        const MUSpriteSheetFrame *pBefore =
            m_lsCustomFrames.size() >= 2 ? m_lsCustomFrames.at(m_lsCustomFrames.size() - 2) : nullptr;
        // Keep the spacing of the last two frames when they stand in a row.
        int nGap = 0;
        if (pBefore) {
            // True when the vertical ranges of the two frames meet, that is, when they stand in
            // one row.
            const bool bTouch = (pBefore->getTop() >= pLast->getTop() && pBefore->getTop() <= pLast->getBottom())
                || (pLast->getTop() >= pBefore->getTop() && pLast->getTop() <= pBefore->getBottom());
            // Frames 32 px wide at 0 and 40 give a gap of 8, so the next one starts at 80.
            // Overlapping frames give a negative gap, which keeps their step too. Just after a
            // wrap to a new row the earlier frame lies further right and the gap stays 0.
            if (bTouch && pLast->getLeft() != pBefore->getLeft() && pBefore->getLeft() <= pLast->getLeft())
                nGap = pLast->getLeft() - pBefore->getLeft() - pBefore->getWidth();
        }
        int x = pLast->getLeft() + pLast->getWidth() + nGap;
        int y = pLast->getTop();
        int w = pLast->getWidth();
        const int h = pLast->getHeight();
        if (x + w > W) {
            // If at least three quarters of the width still fits, the frame is narrowed: on a 128
            // px sheet, 32 px at 100 becomes 28. At 112 only half fits, so it moves to the start
            // of the next row.
            if (static_cast<double>(W - x) / w >= 0.75) {
                w = W - x;
            } else {
                x = 0;
                // When no full row is left below, the frame is set against the bottom edge: with
                // height 40 on a 100 px sheet and the last top at 40, it goes to 60.
                y = pLast->getTop() + 2 * h > H ? H - h : pLast->getTop() + h;
            }
        }
        // Size before position, since the position limits depend on the size.
        pFrame->setSize(QSize(w, h));
        pFrame->setPosition(QPoint(x, y));
    }
    m_lsCustomFrames.append(pFrame);
    reloadListViewFrames();
    updateAnimDuration();
    // Comes last because the row must exist in the name model. The selection change then makes the
    // new frame current through updateCurrentFrame().
    m_pFrameslsView->setCurrentIndex(m_pFrameNames->index(m_lsCustomFrames.size() - 1));
}

void MUSpriteSheetGenerator::removeCurrentFrame()
{
    if (!m_pCurrentFrame)
        return;
    MUSpriteSheetFrame *pRemoved = m_pCurrentFrame;
    const int nRow = m_lsCustomFrames.indexOf(pRemoved);
    m_lsCustomFrames.removeAll(pRemoved);
    // The frame that moves up into the row is selected next, or the one before it if the last row
    // went. Removing the only frame gives -1 and selects nothing.
    const int nNext = nRow >= m_lsCustomFrames.size() ? nRow - 1 : nRow;
    disconnectSignalFrameChanged();
    // Cleared before the reload, which fills the boxes from m_pCurrentFrame.
    m_pCurrentFrame = nullptr;
    connectSignalFrameChanged();
    updateAnimDuration();
    reloadListViewFrames();
    // Setting the names resets the model, which clears the selection without a signal, so the
    // button must be updated by hand.
    updateRemoveButtonState();
    if (nNext >= 0 && nNext < m_lsCustomFrames.size())
        m_pFrameslsView->setCurrentIndex(m_pFrameNames->index(nNext));
    m_pCanvas->update();
    // Deleted last, once the list, the current pointer and the connections have let go of it.
    delete pRemoved;
}

void MUSpriteSheetGenerator::reloadListViewFrames()
{
    QStringList lsNames;
    // Names follow the position in the list, so the frames are renumbered after a removal.
    for (int i = 0; i < m_lsCustomFrames.size(); ++i)
        lsNames << tr("Frame %1").arg(i + 1);
    m_pFrameNames->setStringList(lsNames);
    updateCurrentFrameProps();
}

void MUSpriteSheetGenerator::updateCurrentFrame()
{
    // The selection changes before the current index follows it.
    const QModelIndexList lsSelected = m_pFrameslsView->selectionModel()->selectedIndexes();
    const int nRow = lsSelected.isEmpty() ? m_pFrameslsView->currentIndex().row() : lsSelected.first().row();
    // With no valid row the current frame stays as it is, and selecting the same frame again does
    // not reconnect anything.
    if (nRow >= 0 && nRow < m_lsCustomFrames.size() && m_lsCustomFrames.at(nRow) != m_pCurrentFrame) {
        disconnectSignalFrameChanged();
        m_pCurrentFrame = m_lsCustomFrames.at(nRow);
        connectSignalFrameChanged();
    }
    updateCurrentFrameProps();
}

// Shows the current frame in the boxes, or zeros in disabled boxes without one. It also runs on
// the frame's own signal, so a value the frame limited replaces the typed one: X 120 for a 32 px
// frame on a 128 px sheet turns into 96.
void MUSpriteSheetGenerator::updateCurrentFrameProps()
{
    // While the boxes are filled their slots must be off, or a box that cuts a value to its own
    // range would write that back to the frame.
    disconnectSignalFrameChanged();
    MUSpriteSheetFrame *pFrame = m_pCurrentFrame;
    m_pFrameNameLabel->setText(pFrame ? tr("Frame %1").arg(m_lsCustomFrames.indexOf(pFrame) + 1) : tr("No Frame"));
    m_pXSpinBox->setValue(pFrame ? pFrame->getLeft() : 0);
    m_pYSpinBox->setValue(pFrame ? pFrame->getTop() : 0);
    m_pWidthSpinBox->setValue(pFrame ? pFrame->getWidth() : 0);
    m_pHeightSpinBox->setValue(pFrame ? pFrame->getHeight() : 0);
    for (QSpinBox *pBox : {m_pXSpinBox, m_pYSpinBox, m_pWidthSpinBox, m_pHeightSpinBox})
        pBox->setEnabled(pFrame != nullptr);
    ensureFrameVisible(pFrame);
    connectSignalFrameChanged();
}

void MUSpriteSheetGenerator::ensureFrameVisible(MUSpriteSheetFrame *pFrame)
{
    if (!pFrame || m_pixSheet.isNull())
        return;
    // Frame positions are in sheet pixels, while scrolling needs canvas pixels with the sheet
    // centred: a 200 px sheet on a 600 px canvas starts at 200.
    const int x0 = (m_pCanvas->width() - m_pixSheet.width()) / 2;
    const int y0 = (m_pCanvas->height() - m_pixSheet.height()) / 2;
    const int cx = x0 + pFrame->getLeft();
    const int cy = y0 + pFrame->getTop();
    // If the view is scrolled past the frame's near edge, that edge is brought in, otherwise the
    // far one.
    const int x = m_pScrollArea->horizontalScrollBar()->value() > cx ? cx : cx + pFrame->getWidth();
    const int y = m_pScrollArea->verticalScrollBar()->value() > cy ? cy : cy + pFrame->getHeight();
    m_pScrollArea->ensureVisible(x, y, 20, 20);
}

// The four box slots only pass the value on. The frame limits it, and its signal brings the result
// back to the boxes and repaints the canvas.
void MUSpriteSheetGenerator::onXFrameChanged(int nValue)
{
    if (m_pCurrentFrame && m_pCurrentFrame->getLeft() != nValue)
        m_pCurrentFrame->setLeft(nValue);
}

void MUSpriteSheetGenerator::onYFrameChanged(int nValue)
{
    if (m_pCurrentFrame && m_pCurrentFrame->getTop() != nValue)
        m_pCurrentFrame->setTop(nValue);
}

void MUSpriteSheetGenerator::onWidthFrameChanged(int nValue)
{
    if (m_pCurrentFrame && m_pCurrentFrame->getWidth() != nValue)
        m_pCurrentFrame->setWidth(nValue);
}

void MUSpriteSheetGenerator::onHeightFrameChanged(int nValue)
{
    if (m_pCurrentFrame && m_pCurrentFrame->getHeight() != nValue)
        m_pCurrentFrame->setHeight(nValue);
}

// Picks the frame to show and moves the index on, so between calls the index already names the
// next frame: three frames run 0, 1, 2, 0.
void MUSpriteSheetGenerator::stepPreview()
{
    const QList<MUSpriteSheetFrame *> &lsFrames = currentModeFrames();
    if (m_nPreviewIndex >= 0 && m_nPreviewIndex < lsFrames.size())
        m_pPreviewingFrame = lsFrames.at(m_nPreviewIndex);
    // One tick per frame: the first frame follows the last.
    m_nPreviewIndex = m_nPreviewIndex + 1 >= lsFrames.size() ? 0 : m_nPreviewIndex + 1;
}

// Locks the controls that change frames, mode or timing while the preview runs, because
// m_pPreviewingFrame points into the current list. Stop works the other way round from the rest.
void MUSpriteSheetGenerator::setPreviewControlsEnabled(bool bEnabled)
{
    m_pDefaultModeWidget->setEnabled(bEnabled);
    m_pCustomModeWidget->setEnabled(bEnabled);
    m_pDefaultSpriteRadioBtn->setEnabled(bEnabled);
    m_pCustomSpriteRadioBtn->setEnabled(bEnabled);
    m_pDurationWidget->setEnabled(bEnabled);
    if (QPushButton *pOk = m_pButtonBox->button(QDialogButtonBox::Ok))
        pOk->setEnabled(bEnabled);
    m_pPlayAnimationBtn->setEnabled(bEnabled);
    m_pStopAnimationBtn->setEnabled(!bEnabled);
}

void MUSpriteSheetGenerator::startAnimation()
{
    if (currentModeFrames().isEmpty()) {
        m_pTimer->stop();
        return;
    }
    setPreviewControlsEnabled(false);
    // Saved before the bars go to 0, so that stopAnimation() can put the view back.
    m_nSavedHScroll = m_pScrollArea->horizontalScrollBar()->value();
    m_nSavedVScroll = m_pScrollArea->verticalScrollBar()->value();
    // The first frame is shown at once, without waiting for the first timer tick.
    stepPreview();
    m_pCanvas->repaint();
    for (QScrollBar *pBar : {m_pScrollArea->horizontalScrollBar(), m_pScrollArea->verticalScrollBar()}) {
        if (pBar->maximum() > pBar->minimum())
            pBar->setValue(0);
    }
    m_pTimer->start();
}

void MUSpriteSheetGenerator::playAnimation()
{
    stepPreview();
    m_pCanvas->repaint();
}

void MUSpriteSheetGenerator::stopAnimation()
{
    // Closing and cancelling call this too. Without a running preview it must do nothing, or it
    // would scroll to positions saved by an earlier one.
    if (!m_pTimer->isActive())
        return;
    m_pTimer->stop();
    m_nPreviewIndex = 0;
    m_pPreviewingFrame = nullptr;
    m_pCanvas->repaint();
    setPreviewControlsEnabled(true);
    // The call above enables the duration boxes in any case, so they are disabled again when there
    // are no frames.
    if (frameCount() == 0)
        m_pDurationWidget->setEnabled(false);
    m_pScrollArea->horizontalScrollBar()->setValue(m_nSavedHScroll);
    m_pScrollArea->verticalScrollBar()->setValue(m_nSavedVScroll);
}

void MUSpriteSheetGenerator::updateRemoveButtonState()
{
    m_pRemoveFrameBtn->setEnabled(m_pFrameslsView->selectionModel()->hasSelection());
}

// Returns the dialog to grid mode with one frame over the whole sheet and no custom frames. A
// running preview must be stopped before this, as both lists are emptied.
void MUSpriteSheetGenerator::resetSpriteSheets()
{
    if (m_nSpriteMode == ModeCustom) {
        m_pDefaultSpriteRadioBtn->setChecked(true);
        // setChecked() does not emit clicked(), so the mode change is run by hand.
        onChangeSpriteMode();
    }
    // The boxes are set quietly so that the grid is rebuilt once, below, and not for each box.
    setSpinValueQuietly(m_pRowSpinBox, 1);
    setSpinValueQuietly(m_pColumnSpinBox, 1);
    for (QSpinBox *pBox : {m_pMarginTopSpinBox, m_pMarginBottomSpinBox, m_pMarginLeftSpinBox, m_pMarginRightSpinBox,
                           m_pHPaddingSpritesSpinBox, m_pVPaddingSpritesSpinBox})
        setSpinValueQuietly(pBox, 0);
    {
        const QSignalBlocker blocker(m_pFPSSpinBox);
        m_pFPSSpinBox->setValue(kDefaultFPS);
    }
    // The stored rate drives the duration and the key times: it starts over too.
    m_dFPS = kDefaultFPS;
    // fitGridAxis() leaves the accepted values alone when the sheet is too small for a frame, so
    // they are reset here along with the boxes.
    m_nRows = m_nColumns = 1;
    m_nMarginTop = m_nMarginLeft = m_nMarginBottom = m_nMarginRight = 0;
    m_nHPadding = m_nVPadding = 0;
    updateFrameDefaultSprite();

    disconnectSignalFrameChanged();
    // Must be null before the custom frames are deleted, because reloadListViewFrames() reads the
    // current frame.
    m_pCurrentFrame = nullptr;
    connectSignalFrameChanged();
    clearCustomFrames();
    reloadListViewFrames();
    m_pScrollArea->horizontalScrollBar()->setValue(0);
    m_pScrollArea->verticalScrollBar()->setValue(0);
}

void MUSpriteSheetGenerator::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    resetSpriteSheets();
    // The reset clears the selection without a signal, so the button state is brought up to date
    // here.
    updateRemoveButtonState();
}

void MUSpriteSheetGenerator::closeEvent(QCloseEvent *pEvent)
{
    // Closing the window does not go through the button box's rejected signal, so the same stop
    // and reset happen here, in the same order.
    stopAnimation();
    resetSpriteSheets();
    QDialog::closeEvent(pEvent);
}

void MUSpriteSheetGenerator::accept()
{
    // Enter in a box finishes the edit; it must not also build the animation.
    QWidget *pFocus = QApplication::focusWidget();
    for (QAbstractSpinBox *pBox :
         std::initializer_list<QAbstractSpinBox *>{m_pRowSpinBox, m_pColumnSpinBox, m_pMarginTopSpinBox,
                                                   m_pMarginLeftSpinBox, m_pMarginBottomSpinBox, m_pMarginRightSpinBox,
                                                   m_pHPaddingSpritesSpinBox, m_pVPaddingSpritesSpinBox, m_pXSpinBox,
                                                   m_pYSpinBox, m_pWidthSpinBox, m_pHeightSpinBox,
                                                   m_pDurationSpinBox, m_pFPSSpinBox}) {
        // The focus may sit on a widget inside the box, such as its line edit, so ancestors count
        // too. Returning here keeps the dialog open.
        if (pBox->hasFocus() || (pFocus && pBox->isAncestorOf(pFocus)))
            return;
    }
    // Runs before the dialog closes and while the frames still exist. Without an image, a timeline
    // or frames it adds nothing, and the dialog closes all the same.
    createSpriteAnimation();
    QDialog::accept();
}
