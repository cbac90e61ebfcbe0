#pragma once

#include "widgets/muthumbnailgraphicsview.h"

class MUScene;

// One scene's cell in the Scenes dock: its cached picture over a
// checkerboard, the name and the 1-based number under it. Its position is
// the property "pos" so that a drag can animate it. Holds neither the scene
// nor the view.
class MUSceneThumbnailItem : public MUThumbnailGraphicsItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_INTERFACES(QGraphicsItem)
public:
    MUSceneThumbnailItem(MUScene *scene, MUThumbnailGraphicsView *view);
    ~MUSceneThumbnailItem() override;

    MUScene *getScene() const { return m_pScene; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    MUScene *m_pScene = nullptr;
};
