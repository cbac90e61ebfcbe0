#pragma once

#include "model/elements/mubezierpath.h"

class QObject;

// The bezier path of a Location keyframe; its key anchors carry key times.
class MUMotionPath : public MUBezierPath
{
public:
    explicit MUMotionPath(QObject* parent = nullptr);
    MUMotionPath(MUMotionPath const& other);
    ~MUMotionPath() override;

    QObject* getParent() const { return m_pParent; }
    void setParent(QObject* parent) { m_pParent = parent; }

private:
    QObject* m_pParent = nullptr;
};
