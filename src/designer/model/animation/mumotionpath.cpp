/*
 * Gives a bezier path a back pointer to a QObject, which copies share.
 */
#include "model/animation/mumotionpath.h"

MUMotionPath::MUMotionPath(QObject* parent)
    : MUBezierPath()
    , m_pParent(parent)
{
}

MUMotionPath::MUMotionPath(MUMotionPath const& other)
    : MUBezierPath(other)
    , m_pParent(other.m_pParent)
{
}

MUMotionPath::~MUMotionPath() = default;
