#pragma once

#include "timeline/mutimelinelanes.h"

#include <QGraphicsObject>
#include <QList>
#include <QString>
#include <QVariant>

class MULabelGraphicsItem;
class MUTimelineViewGraphicsScene;
class QGraphicsProxyWidget;
class QLineEdit;

// The strip at the top of the timeline that shows the current timeline's
// labels as flags. One line edit in the scene serves both adding a label at
// the playhead and renaming one in place.
class MUTimelineLabelPanel : public MUTimelineFlagLane<QGraphicsObject>
{
    Q_OBJECT
public:
    explicit MUTimelineLabelPanel(MUTimelineViewGraphicsScene *pScene);
    ~MUTimelineLabelPanel() override;
    // Called as a reload lets the pane go.
    void retire();

    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    QList<MULabelGraphicsItem *> getLabelItems() const { return m_lsLabelItems; }
    MULabelGraphicsItem *getLabelItem(const QString &strName) const;
    QGraphicsProxyWidget *getGraphicsProxy() const { return m_pProxy; }
    QLineEdit *getNameEditor() const { return m_pEditor; }

    // Items follow the model's labels (view updates).
    MULabelGraphicsItem *createLabelItem(const QString &strName, int nTime);
    void removeLabelItem(const QString &strName);
    void renameLabelItem(const QString &strOld, const QString &strNew);
    void moveLabelItem(const QString &strName, int nTime);

    void prepareAddLabel();
    // Opens the name editor on a new label at nTime.
    void prepareAddLabelAt(int nTime);
    // Opens the name editor on pItem's name.
    void editLabelName(MULabelGraphicsItem *pItem);
    // What the name editor names: a label (by its name) or a new one at a
    // time; invalid while it is closed.
    QVariant editedPlace() const;
    // Opens the name editor again on what editedPlace said; null when that
    // label has gone.
    QLineEdit *reopenNameEditor(const QVariant &place);
    bool isDuplicatedLabelName(const QString &strName) const;
    // The text refusing strName as a label's name, empty when it is free.
    QString labelNameTaken(const QString &strName) const;
    // "Label_n" with the first n not taken.
    QString proposeLabelName() const;
    // Pins the labels to the top of the view above every item; `zTop` is the
    // scene's top z value. Returns the top z value after.
    qreal updateLabelItemPos(qreal zTop);
    bool canChangGeoLabelItems() const;
    void deselectAllLabelItems();
    void selectAllLabelItems();
    // Hides the name editor without a command.
    void cancelEdit();

    // Shows the duplicate-name warning; the editor stays open on strKeep.
    void refuseDuplicate(const QString &strKeep);
    void closeEditor();
    // Whether the name editor is open, adding or renaming a label.
    bool isEditingName() const;
    // Takes the name being typed as Return does; what to tell the author
    // when it cannot (a name another label has), and the editor stays.
    QString commitNameEditor();

public slots:
    void submitCmd4Label();
    void submitCmdAddLabel();

protected:
    // Across the view.
    QRectF extentNow() const override;

private:
    QList<MULabelGraphicsItem *> m_lsLabelItems;
    QLineEdit *m_pEditor = nullptr;
    QGraphicsProxyWidget *m_pProxy = nullptr;
};

class MULabelGraphicsItem : public MUTimelineFlag<QGraphicsObject, MUTimelineLabelPanel>
{
    Q_OBJECT
public:
    MULabelGraphicsItem(MUTimelineLabelPanel *pLane, const QString &strName, int nTime);

    QRectF boundingRect() const override;
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    QString getLabelName() const { return m_strName; }
    void setLabelName(const QString &strName);
    int getLabelValue() const { return m_nValue; }
    void setLabelValue(int nMs) { m_nValue = nMs; }
    // The name as drawn: cut near 100 px with "..." when longer.
    QString shownText(const QFontMetrics &fm) const;

    void submitCmdRenameLabel();
    void doGeometryChange(double dx);
    void completeGeometryChange();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    QString m_strName;
    int m_nValue = 0;
};
